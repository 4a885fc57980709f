/*
 * Looks a shape up by its kind and four numbers in one static map, and calls `make` only when no
 * live shape answers. The map holds weak pointers, so it keeps no shape alive by itself and a
 * found entry may already have expired.
 */
#include "Engine/Physics/ShapeCache.h"

#include "Engine/Physics/ShapeQuery.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <map>
#include <tuple>

namespace Engine::Physics
{

namespace
{
using Key = std::tuple<int, float, float, float, float>;

std::map<Key, std::weak_ptr<btCollisionShape>>& Shapes()
{
    static std::map<Key, std::weak_ptr<btCollisionShape>> shapes;
    return shapes;
}
} // namespace

std::shared_ptr<btCollisionShape> SharedShape(ColliderShape kind, float a, float b, float c, float d,
                                              const std::function<btCollisionShape*()>& make)
{
    auto& shapes = Shapes();
    const Key key{static_cast<int>(kind), a, b, c, d};
    if (const auto found = shapes.find(key); found != shapes.end())
    {
        if (std::shared_ptr<btCollisionShape> shape = found->second.lock())
        {
            return shape;
        }
    }
    // Now and then the entries of shapes nobody uses any more are swept out.
    if (shapes.size() >= 64 && (shapes.size() & (shapes.size() - 1)) == 0)
    {
        // The test lets this run only at sizes that are powers of two from 64 up (64, 128, 256),
        // so most insertions skip the full walk.
        std::erase_if(shapes, [](const auto& entry) { return entry.second.expired(); });
    }
    std::shared_ptr<btCollisionShape> shape(make());
    shapes[key] = shape;
    return shape;
}

} // namespace Engine::Physics
