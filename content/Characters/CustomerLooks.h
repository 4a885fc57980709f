// Who comes to the counter: each customer's name, gender, body measures, colours, hair, clothes and little extras,
// and how it moves (its pace and bounce). The models and the clips are both made from these.
#pragma once

#include "content/Characters/CustomerRig.h"

#include "Engine/Base/Maths.h"
#include "Game/Characters/Character.h"

#include <string>
#include <vector>

namespace Content::Customers
{

enum class HairStyle
{
    Quiff,     // short, with a swoop over the forehead
    Curls,     // a cap of tight round curls
    SpaceBuns, // two buns on top, with a fringe
    TopBun,    // swept up into one bun
};

enum class Outfit
{
    StripedTee, // a tee with bands round it
    Jumper,     // a ribbed knit with a bow tie
    SpottedDress,
    Cardigan, // buttons down the front and a round collar
};

struct CustomerLook
{
    std::string name;
    Character::Gender gender = Character::Gender::MALE;
    RigGeometry rig;

    Engine::Colour skin{1.0f};
    Engine::Colour blush{1.0f};
    Engine::Colour hair{1.0f};
    Engine::Colour brows{1.0f};
    Engine::Colour eyes{0.1f, 0.08f, 0.12f, 1.0f};
    Engine::Colour top{1.0f};
    Engine::Colour topAccent{1.0f};
    Engine::Colour bottom{1.0f};
    Engine::Colour shoes{1.0f};

    HairStyle hairStyle = HairStyle::Quiff;
    Outfit outfit = Outfit::StripedTee;
    bool glasses = false;
    bool freckles = false;
    bool moustache = false;
    bool earrings = false;
    bool pearls = false;

    // How it moves: seconds per step, and how high it bounces and how much it squashes (1: the usual).
    float stepSeconds = 0.26f;
    float bounce = 1.0f;
};

// The customers of the counter, in the order of the manager's list: two men and two women, as different from one
// another as can be.
const std::vector<CustomerLook>& CustomerLooks();

} // namespace Content::Customers
