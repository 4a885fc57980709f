// One Bullet shape for every collider of the same kind and size: a thousand equal sprinkles then share one capsule,
// which keeps the narrow phase in cache. Shapes go when the last collider using them lets go. Only the physics
// layer's sources include this header; main thread only, like the rest of the world.
#pragma once

#include <functional>
#include <memory>

class btCollisionShape;

namespace Engine::Physics
{

enum class ColliderShape;

// The shared shape of this kind with these four numbers (sizes, margin), made by `make` when there is none.
std::shared_ptr<btCollisionShape> SharedShape(ColliderShape kind, float a, float b, float c, float d,
                                              const std::function<btCollisionShape*()>& make);

} // namespace Engine::Physics
