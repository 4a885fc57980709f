// Which collider pairs touch, kept from one physics step to the next, so that a contact begin is reported only on the
// step in which a pair starts touching. A pair can only start or stop touching while one of its two collision
// objects is awake, so each step looks at Bullet's contact manifolds with an awake side and lets sleeping pairs be:
// a settled pile costs next to nothing. A pair is known from the step Bullet first keeps a contact point between
// them, a little before they touch, and the velocity they closed in with is taken then: by the step they touch,
// Bullet's solver has already begun to stop them. Only the physics layer's sources include this header.
#pragma once

#include "Engine/Physics/Contact.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class btDispatcher;
class btCollisionObject;

namespace Engine::Physics
{

struct CollisionEntry;

// A pair that started touching, seen from its collider with the lower id (side a).
struct ContactEvent
{
    Ref<Collider> a;
    Ref<Collider> b;
    std::vector<ContactPoint> points; // normals from b towards a
    Vector3 relativeVelocity{0.0f};   // a's minus b's
};

class ContactTracker
{
public:
    // After a step: forgets what left, marks the pairs that still touch, appends the pairs that started touching
    // (sorted by their colliders' ids) and drops the pairs that stopped. When nothing was awake in the step nothing
    // can have started or stopped, and only what left is forgotten.
    void Update(btDispatcher& dispatcher, std::uint32_t step, bool anythingAwake, std::vector<ContactEvent>& begun);

    // A record left the world, or a collider left its record: their pairs go before the next update looks at them.
    void Forget(const CollisionEntry& entry);
    void Forget(const Collider& collider);

    // Pairs touching now.
    int TouchingCount() const;

private:
    struct Pair
    {
        std::uint64_t key = 0;
        const CollisionEntry* entryA = nullptr;
        const CollisionEntry* entryB = nullptr;
        std::uint32_t stamp = 0;
        bool touching = false;
        Vector3 approachVelocity{0.0f}; // the lower id's side minus the other, when the pair was first seen
    };

    void Purge();
    void Erase(size_t index);

    std::vector<Pair> m_pairs;
    std::unordered_map<std::uint64_t, std::uint32_t> m_index; // key -> position in m_pairs
    std::unordered_set<const CollisionEntry*> m_forgottenEntries;
    std::unordered_set<int> m_forgottenColliders;
};

} // namespace Engine::Physics
