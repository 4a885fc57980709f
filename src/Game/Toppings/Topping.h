// One topping that levels offer and customers want: a sauce, sprinkles or a one-shot piece (the cherry). A shared,
// read-only data asset loaded from assets/toppings/<id>.json; levels hold it by pointer, and the judging and the pour
// records compare toppings by that identity, never by their contents.
#pragma once

#include "Game/Toppings/ToppingTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine::UI
{
class Sprite;
}

struct Topping
{
    // The file's name without ".json"; levels name the topping by it. Not part of its identity.
    std::string id;

    // Shown on the topping's button.
    std::shared_ptr<const Engine::UI::Sprite> iconImage;
    // The kind of topping; named so for sprinkles and one-shots too.
    ToppingTypes::ToppingType sauceType = ToppingTypes::ToppingType::NONE;
    // Resource paths of the sprinkle templates: for SPRINKLES the pieces that are scattered, for ONE_SHOT the
    // candidates for the single piece. Empty for sauces. The templates are registered by content, so the paths are
    // resolved where a piece is made.
    std::vector<std::string> sprinkleTemplates;
    // Sprinkles per second while shaking.
    float sprinkleEmitterRate = 0.0f;
    // Radius, in world units of the ball, around the shaker in which the pieces appear.
    float sprinkleEmitterRadius = 0.0f;
};

using ToppingRef = std::shared_ptr<const Topping>;
