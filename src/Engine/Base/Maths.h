// The engine's maths vocabulary and conventions, in one place: y is up, the world is left-handed (a camera looks
// along its local +z with +x to its right), Euler angles are degrees applied about z, then x, then y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace Engine
{

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;
using Colour = glm::vec4; // r, g, b, a in 0..1

namespace Maths
{

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG_TO_RAD = PI / 180.0f;
inline constexpr float RAD_TO_DEG = 180.0f / PI;
// The tolerance of ApproximatelyEqual: relative for large values, absolute near zero.
inline constexpr float APPROX_EPSILON = 1e-6f;

inline Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
inline Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
inline Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
inline Quaternion Identity() { return {1.0f, 0.0f, 0.0f, 0.0f}; }

// Rotation from Euler angles in degrees: first about z, then about x, then about y.
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
// The Euler angles (degrees, each in 0..360) that Euler() turns back into the same rotation.
Vector3 ToEuler(const Quaternion& rotation);

// The rotation whose +z looks along `forward` with +y as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Up());
// Rotation of `degrees` about `axis` (need not be normalised).
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);

// Spherical interpolation along the shorter arc, t clamped to 0..1.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);

inline float Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }
inline int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }
inline float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * Clamp01(t); }
inline Colour Lerp(const Colour& a, const Colour& b, float t) { return a + (b - a) * Clamp01(t); }
// Where `value` lies between a and b, clamped to 0..1 (0 when a equals b).
float InverseLerp(float a, float b, float value);
// 0 below edge0, 1 above edge1, and the smooth cubic 3t^2 - 2t^3 between.
inline float SmoothStep(float edge0, float edge1, float x)
{
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Moves `current` towards `target` by at most `maxDelta`, never past it.
float MoveTowards(float current, float target, float maxDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);

// True when a and b differ by no more than a small tolerance scaled to their size.
bool ApproximatelyEqual(float a, float b);
bool ApproximatelyEqual(const Vector3& a, const Vector3& b);
// True when the rotations are the same (q and -q are the same rotation).
bool ApproximatelyEqual(const Quaternion& a, const Quaternion& b);

// Rounding half to even (banker's rounding): 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> -0.
float RoundHalfToEven(float value);
int RoundToIntHalfToEven(float value);

// Squared distance of the r, g, b channels; alpha is ignored.
inline float ColourDistanceSquared(const Colour& a, const Colour& b)
{
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// A point transformed by a world matrix, and a direction (no translation).
inline Vector3 TransformPoint(const Matrix4& m, const Vector3& p) { return Vector3(m * Vector4(p, 1.0f)); }
inline Vector3 TransformDirection(const Matrix4& m, const Vector3& d) { return Vector3(m * Vector4(d, 0.0f)); }

// Translation * rotation * scale.
Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

} // namespace Maths
} // namespace Engine
