// An editor curve: keyframes with tangents, evaluated as cubic Hermite segments, held constant before the first key
// and after the last. Clips drive one float with each curve; content and data build them from keys or helpers.
#pragma once

#include "Engine/Base/Maths.h"

#include <limits>
#include <vector>

namespace Engine
{

struct Keyframe
{
    float time = 0.0f;
    float value = 0.0f;
    // Slopes (value per second) arriving at and leaving the key. An infinite tangent on either side of a segment
    // makes the segment a step: it holds the left key's value until the right key's time.
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

// How FromPoints gives tangents to keys that come without them.
enum class TangentMode
{
    Linear, // straight lines between the keys
    Smooth, // through each inner key with the slope between its neighbours; flat at the two ends
    Flat,   // zero slope at every key: eases in and out of each key
    Step,   // holds each key's value until the next key
};

class Curve
{
public:
    static constexpr float STEP_TANGENT = std::numeric_limits<float>::infinity();

    Curve() = default;
    // The keys are kept sorted by time; keys sharing a time make a jump (the later one holds from that time on).
    explicit Curve(std::vector<Keyframe> keys);

    static Curve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static Curve Constant(float timeStart, float timeEnd, float value);
    static Curve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Keys at (time, value) points, with tangents made by `mode`.
    static Curve FromPoints(const std::vector<Vector2>& points, TangentMode mode = TangentMode::Linear);

    // 0 for a curve without keys; the key's value everywhere for a single key.
    float Evaluate(float time) const;

    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return m_keys; }
    bool IsEmpty() const { return m_keys.empty(); }

    friend bool operator==(const Curve&, const Curve&) = default;

private:
    std::vector<Keyframe> m_keys;
};

} // namespace Engine
