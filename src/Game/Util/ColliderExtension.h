// Random points for spawners: inside a sphere collider as it stands in the world, or inside an axis-aligned box.
// Both draw from the engine's one random source, so seeded runs repeat.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/Mesh.h"

namespace Engine::Physics
{
class SphereCollider;
}

class ColliderExtension
{
public:
    // The collider's object's world position plus a uniform point of the unit ball times (radius x the object's
    // local x scale). The collider's centre offset is not applied.
    static Engine::Vector3 RandomPointInSphere(const Engine::Physics::SphereCollider& col);
    // Uniform in the box: x, then y, then z, each drawn on its own in [min, max].
    static Engine::Vector3 RandomPointInBounds(const Engine::AxisBox& bounds);
};
