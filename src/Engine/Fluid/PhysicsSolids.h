// Links the fluid to the physics layer: each step, the colliders of the scene's physics world near the particles
// become the solver's solids. Spheres, boxes and capsules keep their closed forms; convex and triangle meshes are
// asked through the physics layer's shape queries. Triggers push nothing but still report contacts. Collider ids
// are the physics layer's, so PhysicsWorld::FindCollider is the fluid's collider registry.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Fluid/Solid.h"

#include <vector>

namespace Engine
{
class Scene;
}

namespace Engine::Fluid
{

class PhysicsSolids
{
public:
    // Appends the solids of every collider whose bounds overlap [min, max]; nothing when the scene has no physics
    // world. `reach` is how far from a surface the solver still asks about it.
    static void Collect(Scene& scene, const Vector3& min, const Vector3& max, float reach, std::vector<Solid>& solids);
};

} // namespace Engine::Fluid
