// What one ball of an order must be made of: its colours and the share of each. The judging looks at each colour
// on its own; the shares of one ball need not add up to 100.
#pragma once

#include "Engine/Base/Maths.h"

#include <vector>

struct BallRequirement
{
    struct BallColour
    {
        // A colour the ball must contain; its alpha is not used by the judging.
        Engine::Colour color{1.0f};
        // The share of the ball that should have this colour, in percent (0 to 100).
        float percentage = 0.0f;
    };

    // A size for the ball; no code of the game reads it.
    float ballSize = 1.0f;
    std::vector<BallColour> ballColours;
};
