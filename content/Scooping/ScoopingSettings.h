// The editor values that make scooping feel right, in one place: the tub's surface grid, the dent's profile, the
// ball's sampling, strip, start size and growth, and the painted sphere's rolling size. The scene reads them when
// it builds the tub and the scoop; each value says why it is what it is.
#pragma once

#include "Engine/Animation/Curve.h"
#include "Engine/Base/Maths.h"

namespace Content::Scooping
{

// A round bowl, close to a circle's profile (sqrt(1 - t²)) near the centre, whose rim eases out over the outer
// third instead of dropping steeply at the edge: on the surface grid a steep rim shows as a sawtooth along the
// channel's edge, an eased one as a soft, slightly wavy lip. Depth fraction by distance from the centre in radii.
inline Engine::Curve DefaultHoleCrossSection()
{
    return Engine::Curve::FromPoints(
        {{0.0f, 1.0f}, {0.3f, 0.95f}, {0.55f, 0.8f}, {0.75f, 0.55f}, {0.9f, 0.22f}, {1.0f, 0.0f}},
        Engine::TangentMode::Smooth);
}

struct ScoopingSettings
{
    // --- The surface ---
    // 14 × 14 world units: the depth map digs a square of 2 × 0.035 UV = 0.07 UV, which on 14 units is 0.98, the
    // width of a ball at its start size, so the dug cells follow the channel the first ball cuts. The scoop keeps
    // to the inner 88 % (12.3 units a side), room for a few balls side by side per level.
    Engine::Vector2 meshSize{14.0f, 14.0f};
    // 160 × 160 cells of 0.0875 units: a start-size dent (1 unit across) spans 11 vertices, enough for a round
    // bowl with a smooth lip (at 128 the lip still showed the grid), and a grown ball's dent (4 units, 46 × 46
    // vertices) re-normals in a few hundredths of a millisecond.
    Engine::Vector2Int meshDimensions{160, 160};
    Engine::Curve holeCrossSection = DefaultHoleCrossSection();

    // --- The ball ---
    // π / 10 world units: with 10 samples per ball size per turn (below), one turn takes 10 × size × π / 10 =
    // π × size of travel, exactly the circumference of a ball of that diameter, so the ball rolls on the strip
    // without slipping at every size.
    float distanceBetweenUVSamples = 0.31415927f;
    // Half the strip's width in ball sizes: the pair of samples lies at the ball's two sides, so the strip is as
    // wide as the dent the ball presses.
    float rayCastersRadius = 0.5f;
    float lengthOfStripTexturedOnBall = 10.0f;
    // One world unit across: the ball mesh (radius 0.5) at scale 1.
    float ballStartSize = 1.0f;
    // 0.25 size per unit scooped (below the 0.625 at which the ball could never catch up with 1.6 sizes of
    // travel): the curl becomes a ball after 1.6 / (1 - 1.6 × 0.25) = 2.67 units, about a fifth of the tub's
    // width, at size 1.67 — a short, deliberate drag — and a ball dragged across the whole tub ends near size 4.
    float ballGrowthRate = 0.25f;

    // --- The painted sphere ---
    // The ball's size when it first shows (1 + 0.25 × 2.67): the painted sphere then rolls at the ball's own rate
    // and its texture columns pass the contact line as fast as the strip moves under it.
    float pixelSphereRollingSize = 1.6667f;

    // --- Where the meshes sit on the ball's object (in ball sizes, the object is scaled by the size) ---
    // A dent reaches 0.4 sizes deep at its centre, so a ball of diameter 1 resting in it has its centre 0.1 above
    // the flat surface.
    float ballCentreHeight = 0.1f;
};

} // namespace Content::Scooping
