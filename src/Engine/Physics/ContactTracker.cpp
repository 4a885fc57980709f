/*
 * Turns the contact manifolds Bullet holds after a step into a list of pairs that began to touch.
 * Known pairs sit packed in m_pairs, and m_index maps each key to a position there, so the two
 * must change together. Forget only notes what left. Update first purges those pairs, then stamps
 * each pair it meets with the step number, raises an event when one first comes within touching
 * distance, and finally drops awake pairs whose stamp is old.
 */
#include "Engine/Physics/ContactTracker.h"

#include "Engine/Physics/BulletConversions.h"
#include "Engine/Physics/CollisionEntry.h"
#include "Engine/Physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace Engine::Physics
{

namespace
{
// The key is the same whichever way round the ids come: 7 and 3 both give 3 in the upper half and
// 7 in the lower. Purge takes the ids back out of these halves.
std::uint64_t PairKey(int idA, int idB)
{
    const auto low = static_cast<std::uint32_t>(std::min(idA, idB));
    const auto high = static_cast<std::uint32_t>(std::max(idA, idB));
    return (static_cast<std::uint64_t>(low) << 32) | high;
}

const CollisionEntry* EntryOf(const btCollisionObject* object)
{
    return static_cast<const CollisionEntry*>(object->getUserPointer());
}

// The collider behind a contact point's side: a body's compound shape names its child by index.
Collider* ColliderOf(const CollisionEntry& entry, int childIndex)
{
    if (entry.kind == CollisionEntry::Kind::Standalone)
    {
        return entry.collider;
    }
    const std::vector<Collider*>& members = entry.body->Colliders();
    if (members.empty())
    {
        return nullptr;
    }
    // A lone collider may be given to Bullet without a compound around it, and the index then
    // names no child. With one candidate it isn't needed.
    if (members.size() == 1)
    {
        return members.front();
    }
    if (childIndex < 0 || childIndex >= static_cast<int>(members.size()))
    {
        return nullptr;
    }
    return members[static_cast<size_t>(childIndex)];
}

// A side's velocity as the step began: what dynamic bodies ended the last step with, a kinematic body's motion in
// this step, nothing for a static collider.
Vector3 VelocityOf(const CollisionEntry& entry)
{
    if (entry.kind == CollisionEntry::Kind::Standalone)
    {
        return Vector3(0.0f);
    }
    if (entry.body->IsKinematic())
    {
        return entry.body->Velocity();
    }
    // PhysicsStep calls WriteBack, which refreshes this value, only after Update. Swapping the two
    // would give the velocity after the impact instead.
    return entry.velocityAtStepStart;
}
} // namespace

// m_pairs also holds pairs that are near but have not touched yet, so its size would be too large
// an answer.
int ContactTracker::TouchingCount() const
{
    return static_cast<int>(
        std::count_if(m_pairs.begin(), m_pairs.end(), [](const Pair& pair) { return pair.touching; }));
}

// Only the address is kept and compared, never followed, because the record may be destroyed
// before the next Update.
void ContactTracker::Forget(const CollisionEntry& entry)
{
    m_forgottenEntries.insert(&entry);
}

void ContactTracker::Forget(const Collider& collider)
{
    m_forgottenColliders.insert(collider.Id());
}

// The last pair fills the gap, so erasing is cheap but changes the order. Erasing position 1 of 4
// moves pair 3 to position 1 and re-points its index. References into m_pairs don't survive this.
void ContactTracker::Erase(size_t index)
{
    m_index.erase(m_pairs[index].key);
    // For the last pair this is skipped: writing to m_index here would put back the key just
    // erased.
    if (index + 1 != m_pairs.size())
    {
        m_pairs[index] = m_pairs.back();
        m_index[m_pairs[index].key] = static_cast<std::uint32_t>(index);
    }
    m_pairs.pop_back();
}

void ContactTracker::Purge()
{
    if (m_forgottenEntries.empty() && m_forgottenColliders.empty())
    {
        return;
    }
    for (size_t i = 0; i < m_pairs.size();)
    {
        const Pair& pair = m_pairs[i];
        const int low = static_cast<int>(pair.key >> 32);
        const int high = static_cast<int>(pair.key & 0xFFFFFFFFu);
        if (m_forgottenEntries.contains(pair.entryA) || m_forgottenEntries.contains(pair.entryB) ||
            m_forgottenColliders.contains(low) || m_forgottenColliders.contains(high))
        {
            // i stays put, since another pair has moved into this position and still has to be
            // checked.
            Erase(i);
        }
        else
        {
            ++i;
        }
    }
    // A new record may get the address of an old one, so a name left in the set would wrongly
    // purge its pairs later.
    m_forgottenEntries.clear();
    m_forgottenColliders.clear();
}

// The step number must differ from the last call's, as an equal stamp means "seen in this step".
// Events are appended, and what begun already holds stays in front, untouched by the sort.
void ContactTracker::Update(btDispatcher& dispatcher, std::uint32_t step, bool anythingAwake,
                            std::vector<ContactEvent>& begun)
{
    // Forgotten records may be gone: nothing below may look at them.
    Purge();
    if (!anythingAwake)
    {
        return;
    }

    const size_t firstBegun = begun.size();
    const int manifoldCount = dispatcher.getNumManifolds();
    for (int m = 0; m < manifoldCount; ++m)
    {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int pointCount = manifold->getNumContacts();
        // Bullet can keep a manifold without points while only the bounding boxes overlap. Its
        // pair gets no stamp here and is dropped below.
        if (pointCount == 0)
        {
            continue;
        }
        const btCollisionObject* object0 = manifold->getBody0();
        const btCollisionObject* object1 = manifold->getBody1();
        if (!object0->isActive() && !object1->isActive())
        {
            continue; // asleep on both sides: nothing can have started or stopped
        }
        const CollisionEntry* entry0 = EntryOf(object0);
        const CollisionEntry* entry1 = EntryOf(object1);
        if (entry0 == nullptr || entry1 == nullptr)
        {
            continue;
        }
        size_t last = m_pairs.size(); // the pair of the previous point: a manifold's points almost always share one
        for (int p = 0; p < pointCount; ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            Collider* collider0 = ColliderOf(*entry0, point.m_index0);
            Collider* collider1 = ColliderOf(*entry1, point.m_index1);
            if (collider0 == nullptr || collider1 == nullptr || collider0 == collider1)
            {
                continue;
            }
            const std::uint64_t key = PairKey(collider0->Id(), collider1->Id());
            const bool zeroIsA = collider0->Id() < collider1->Id();
            size_t index = last;
            // last starts one past the end, so the first usable point always goes through the map.
            if (index >= m_pairs.size() || m_pairs[index].key != key)
            {
                if (const auto found = m_index.find(key); found != m_index.end())
                {
                    index = found->second;
                }
                else
                {
                    index = m_pairs.size();
                    // Taken once, when the pair is new. If object 0 has the higher id and falls at
                    // (0, -3, 0) onto a static collider, relative0 is (0, -3, 0) and (0, 3, 0) is
                    // stored: the lower id's view. The two entries keep the manifold's order, not
                    // the id order.
                    const Vector3 relative0 = VelocityOf(*entry0) - VelocityOf(*entry1);
                    m_index.emplace(key, static_cast<std::uint32_t>(index));
                    m_pairs.push_back({key, entry0, entry1, step, false, zeroIsA ? relative0 : -relative0});
                }
            }
            last = index;
            Pair& pair = m_pairs[index];
            // Stamped before the distance test, so a pair that is near but not touching stays
            // known and keeps its approach velocity.
            pair.stamp = step;
            // touching is not cleared while the pair is kept: surfaces that part slightly and meet
            // again raise no second event until the pair has been dropped.
            if (pair.touching || point.getDistance() > PhysicsWorld::TOUCH_DISTANCE)
            {
                continue;
            }
            pair.touching = true;

            // Seen from the lower id: Bullet's normal points from object 1 towards object 0.
            ContactEvent event;
            event.a = zeroIsA ? collider0 : collider1;
            event.b = zeroIsA ? collider1 : collider0;
            event.relativeVelocity = pair.approachVelocity;
            // Gathers this manifold's points for the same two colliders, including those still
            // beyond touching distance. The point that raised the event is among them, so the list
            // is never empty.
            for (int q = 0; q < pointCount; ++q)
            {
                const btManifoldPoint& other = manifold->getContactPoint(q);
                if (ColliderOf(*entry0, other.m_index0) != collider0 ||
                    ColliderOf(*entry1, other.m_index1) != collider1)
                {
                    continue;
                }
                const Vector3 normal = FromBullet(other.m_normalWorldOnB);
                event.points.push_back(
                    {(FromBullet(other.getPositionWorldOnA()) + FromBullet(other.getPositionWorldOnB())) * 0.5f,
                     zeroIsA ? normal : -normal, other.getDistance()});
            }
            begun.push_back(std::move(event));
        }
    }

    // A pair not seen this step has parted, unless both its sides slept through the step.
    for (size_t i = 0; i < m_pairs.size();)
    {
        const Pair& pair = m_pairs[i];
        // Reading the entries is allowed here because Purge has already removed the pairs of
        // records that left.
        if (pair.stamp != step && (pair.entryA->object->isActive() || pair.entryB->object->isActive()))
        {
            Erase(i);
        }
        else
        {
            ++i;
        }
    }

    // Manifold order has nothing to do with ids; sorting by key gives the events an order that
    // depends only on which pairs began.
    std::sort(begun.begin() + static_cast<std::ptrdiff_t>(firstBegun), begun.end(),
              [](const ContactEvent& x, const ContactEvent& y)
              { return PairKey(x.a.Get()->Id(), x.b.Get()->Id()) < PairKey(y.a.Get()->Id(), y.b.Get()->Id()); });
}

} // namespace Engine::Physics
