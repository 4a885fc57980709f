// The shapes the game's authored clips are drawn with (the scene's choreography, the screens, the bottle rig), so
// that every clip eases the same way.
#pragma once

#include "Engine/Animation/Curve.h"

#include <vector>

namespace Content::ClipCurves
{

using Points = std::vector<Engine::Vector2>;

// Keys that the motion stops at and eases out of (flat tangents).
inline Engine::Curve Eased(const Points& points)
{
    return Engine::Curve::FromPoints(points, Engine::TangentMode::Flat);
}

// Keys that the motion passes through without stopping, easing only at the two ends.
inline Engine::Curve Flowing(const Points& points)
{
    return Engine::Curve::FromPoints(points, Engine::TangentMode::Smooth);
}

inline Engine::Curve Hold(float length, float value)
{
    return Engine::Curve::Constant(0.0f, length, value);
}

} // namespace Content::ClipCurves
