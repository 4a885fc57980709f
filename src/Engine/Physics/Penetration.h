// The penetration test between two colliders placed at given poses, as a spawner asks before it places an object:
// do they overlap, how deep, and which way would the first one have to move to come free. Exact for convex shapes
// (GJK and EPA); a triangle mesh has no inside, so the test refuses it.
#pragma once

#include "Engine/Base/Maths.h"

#include <optional>

namespace Engine::Physics
{

class Collider;

struct Penetration
{
    bool penetrating = false;
    Vector3 direction{0.0f}; // unit: moving the first collider by direction x depth parts them; zero when apart
    float depth = 0.0f;
};

// Shapes overlapping by less than this count as touching, not penetrating (units).
inline constexpr float PENETRATION_TOLERANCE = 1e-4f;

// Each collider is placed as its object would be at the given position and rotation, with its own centre offset
// and its transform's current world scale. None when either collider is a triangle mesh or has no shape.
[[nodiscard]] std::optional<Penetration> ComputePenetration(const Collider& colliderA, const Vector3& positionA,
                                                            const Quaternion& rotationA, const Collider& colliderB,
                                                            const Vector3& positionB, const Quaternion& rotationB);

} // namespace Engine::Physics
