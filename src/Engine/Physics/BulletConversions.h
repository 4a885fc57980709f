// Conversions between the engine's maths types and Bullet's. Only the physics layer's own sources include it: no
// Bullet type appears in a public physics header.
#pragma once

#include "Engine/Base/Maths.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace Engine::Physics
{

inline btVector3 ToBullet(const Vector3& v)
{
    return {v.x, v.y, v.z};
}

inline Vector3 FromBullet(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}

inline btQuaternion ToBullet(const Quaternion& q)
{
    return {q.x, q.y, q.z, q.w};
}

inline Quaternion FromBullet(const btQuaternion& q)
{
    return {q.w(), q.x(), q.y(), q.z()};
}

// Bullet's rotation matrix divides by the quaternion's length itself: no normalising here, which would change the
// last bits of an already unit rotation.
inline btTransform ToBullet(const Vector3& position, const Quaternion& rotation)
{
    return btTransform(ToBullet(rotation), ToBullet(position));
}

} // namespace Engine::Physics
