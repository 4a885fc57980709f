// Whether a freshly spawned object overlaps any of the objects spawned before it: a cheap distance filter first,
// then the physics layer's exact penetration test between the two colliders.
#pragma once

#include "Engine/Scene/Object.h"
#include "Engine/Scene/SceneObject.h"

#include <span>

class CollisionHelper
{
public:
    // True when `target` has no collider (it cannot be checked, so it counts as overlapping), or when its collider
    // penetrates the collider of an object in `objectsToCheck` closer than `distance` (strictly, centre to centre).
    // Missing objects, `target` itself and objects without a collider are skipped. A triangle-mesh collider has no
    // inside: it never counts, and a debug line names the object that needs a convex collider.
    static bool DoesIntersectWithOtherSpawnedObjects(Engine::SceneObject& target,
                                                     std::span<const Engine::Ref<Engine::SceneObject>> objectsToCheck,
                                                     float distance);
};
