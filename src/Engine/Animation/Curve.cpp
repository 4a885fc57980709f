/*
 * Builds keyframe curves and reads a value from them at any time. Each way of filling a curve
 * leaves its keys sorted by time, and evaluation relies on that order to find the two keys around
 * a time by binary search. It then blends them with a cubic shaped by both values and both
 * tangents. Points that come without tangents get them from their neighbours before they become
 * keys.
 */
#include "Engine/Animation/Curve.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

namespace
{
bool TimeBefore(const Keyframe& a, const Keyframe& b)
{
    return a.time < b.time;
}
} // namespace

Curve::Curve(std::vector<Keyframe> keys) : m_keys(std::move(keys))
{
    // Stable, so that keys sharing a time keep the order they were given in (the later one wins from that time).
    std::stable_sort(m_keys.begin(), m_keys.end(), TimeBefore);
}

Curve Curve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    return FromPoints({{timeStart, valueStart}, {timeEnd, valueEnd}}, TangentMode::Linear);
}

Curve Curve::Constant(float timeStart, float timeEnd, float value)
{
    return Curve({{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}});
}

Curve Curve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    return FromPoints({{timeStart, valueStart}, {timeEnd, valueEnd}}, TangentMode::Flat);
}

Curve Curve::FromPoints(const std::vector<Vector2>& points, TangentMode mode)
{
    std::vector<Vector2> sorted = points;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Vector2& a, const Vector2& b) { return a.x < b.x; });
    // Points that share a time give slope 0 here instead of a division by zero.
    const auto slope = [&](size_t from, size_t to)
    {
        const float dt = sorted[to].x - sorted[from].x;
        return dt > 0.0f ? (sorted[to].y - sorted[from].y) / dt : 0.0f;
    };

    std::vector<Keyframe> keys;
    keys.reserve(sorted.size());
    const size_t count = sorted.size();
    for (size_t i = 0; i < count; ++i)
    {
        Keyframe key{.time = sorted[i].x, .value = sorted[i].y};
        switch (mode)
        {
        case TangentMode::Linear:
            // The end keys take the slope of their only segment on both sides; it never shows past the ends.
            key.inTangent = i > 0 ? slope(i - 1, i) : (count > 1 ? slope(0, 1) : 0.0f);
            key.outTangent = i + 1 < count ? slope(i, i + 1) : key.inTangent;
            break;
        case TangentMode::Smooth:
            if (i > 0 && i + 1 < count)
            {
                // The slope runs across both neighbours: for points (0, 0), (1, 4) and (2, 2) the
                // middle key gets (2 - 0) / 2 = 1.
                key.inTangent = key.outTangent = slope(i - 1, i + 1);
            }
            break;
        case TangentMode::Flat:
            break;
        case TangentMode::Step:
            key.inTangent = key.outTangent = STEP_TANGENT;
            break;
        }
        keys.push_back(key);
    }
    return Curve(std::move(keys));
}

float Curve::Evaluate(float time) const
{
    if (m_keys.empty())
    {
        return 0.0f;
    }
    // NaN compares false with every key time, so without this test the search below would return
    // the end and the read of the right key would run past the keys.
    if (std::isnan(time) || time < m_keys.front().time)
    {
        return m_keys.front().value;
    }
    if (time >= m_keys.back().time)
    {
        return m_keys.back().value;
    }
    // The segment [left, right) that holds `time`; keys sharing a time never form a segment of their own.
    const auto upper =
        std::upper_bound(m_keys.begin(), m_keys.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
    // The two range checks above mean the search returns neither the first key nor the end, so
    // both neighbours exist and their times differ, which keeps dt above 0.
    const Keyframe& right = *upper;
    const Keyframe& left = *(upper - 1);
    // Must come before the cubic, where an infinite tangent times a zero weight would give NaN.
    if (std::isinf(left.outTangent) || std::isinf(right.inTangent))
    {
        return left.value;
    }
    const float dt = right.time - left.time;
    const float s = (time - left.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are per second while s runs from 0 to 1, hence the factor dt. With flat keys (0, 0)
    // and (2, 10), time 0.5 gives s = 0.25, h01 = 0.15625 and a value of 1.5625.
    return h00 * left.value + h10 * dt * left.outTangent + h01 * right.value + h11 * dt * right.inTangent;
}

void Curve::AddKey(const Keyframe& key)
{
    // Inserts after any keys of the same time, so the newest one wins from that time on, as in the
    // constructor.
    const auto at = std::upper_bound(m_keys.begin(), m_keys.end(), key, TimeBefore);
    m_keys.insert(at, key);
}

} // namespace Engine
