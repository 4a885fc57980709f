#include "Engine/Base/Maths.h"

#include <algorithm>
#include <cfenv>

namespace Engine::Maths
{

namespace
{
Quaternion AxisRotation(float degrees, const Vector3& unitAxis)
{
    const float half = degrees * DEG_TO_RAD * 0.5f;
    const float s = std::sin(half);
    return {std::cos(half), unitAxis.x * s, unitAxis.y * s, unitAxis.z * s};
}

float Wrap360(float degrees)
{
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
    {
        wrapped += 360.0f;
    }
    // fmod can hand back exactly 360 after the addition for tiny negative inputs.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}
} // namespace

Quaternion Euler(const Vector3& degrees)
{
    // Applied to a vector as z first, then x, then y: q = qy * qx * qz.
    const Quaternion qx = AxisRotation(degrees.x, Right());
    const Quaternion qy = AxisRotation(degrees.y, Up());
    const Quaternion qz = AxisRotation(degrees.z, Forward());
    return qy * qx * qz;
}

Vector3 ToEuler(const Quaternion& rotation)
{
    // With M = Ry(y) Rx(x) Rz(z): M[2][1] (row 2, column 1) = -sin(x);
    // M[2][0] = cos(x) sin(z), M[2][2]... see the derivation in the tests' hand-computed cases.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // glm is column-major: m[column][row].
    const float sinX = Clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sinX) < 0.9999995f)
    {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    else
    {
        // Looking straight up or down: y and z turn about the same axis; put it all in y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * RAD_TO_DEG), Wrap360(y * RAD_TO_DEG), Wrap360(z * RAD_TO_DEG)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up)
{
    const float length = glm::length(forward);
    if (length < 1e-9f)
    {
        return Identity();
    }
    const Vector3 f = forward / length;
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f)
    {
        // `up` is parallel to `forward`: any right vector will do; take one from the world axes.
        r = glm::cross(std::abs(f.y) < 0.99f ? Up() : Forward(), f);
    }
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 basis;
    basis[0] = r;
    basis[1] = u;
    basis[2] = f;
    return glm::normalize(glm::quat_cast(basis));
}

Quaternion AngleAxis(float degrees, const Vector3& axis)
{
    const float length = glm::length(axis);
    if (length < 1e-9f)
    {
        return Identity();
    }
    return AxisRotation(degrees, axis / length);
}

float Angle(const Quaternion& a, const Quaternion& b)
{
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * RAD_TO_DEG;
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t)
{
    Quaternion end = b;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0f)
    {
        end = -b;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 0.9995f)
    {
        return glm::normalize(a + (end - a) * t);
    }
    const float theta = std::acos(cosTheta);
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return glm::normalize(a * wa + end * wb);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    return SlerpUnclamped(a, b, Clamp01(t));
}

float InverseLerp(float a, float b, float value)
{
    if (a == b)
    {
        return 0.0f;
    }
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta)
{
    if (std::abs(target - current) <= maxDelta)
    {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta)
{
    const Vector3 delta = target - current;
    const float distance = glm::length(delta);
    if (distance <= maxDelta || distance == 0.0f)
    {
        return target;
    }
    return current + delta / distance * maxDelta;
}

bool ApproximatelyEqual(float a, float b)
{
    const float scale = std::max({1.0f, std::abs(a), std::abs(b)});
    return std::abs(a - b) <= APPROX_EPSILON * 8.0f * scale;
}

bool ApproximatelyEqual(const Vector3& a, const Vector3& b)
{
    return ApproximatelyEqual(a.x, b.x) && ApproximatelyEqual(a.y, b.y) && ApproximatelyEqual(a.z, b.z);
}

bool ApproximatelyEqual(const Quaternion& a, const Quaternion& b)
{
    return std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) >= 1.0f - 1e-5f;
}

float RoundHalfToEven(float value)
{
    // Explicit rather than relying on the floating-point environment's current rounding mode.
    const float floorValue = std::floor(value);
    const float fraction = value - floorValue;
    if (fraction < 0.5f)
    {
        return floorValue;
    }
    if (fraction > 0.5f)
    {
        return floorValue + 1.0f;
    }
    return std::fmod(floorValue, 2.0f) == 0.0f ? floorValue : floorValue + 1.0f;
}

int RoundToIntHalfToEven(float value)
{
    return static_cast<int>(RoundHalfToEven(value));
}

Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    Matrix4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(position, 1.0f);
    return m;
}

} // namespace Engine::Maths
