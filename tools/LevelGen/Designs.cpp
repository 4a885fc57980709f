/*
 * Builds the flavour, topping and level tables and serves lookups into them. Each table is filled
 * on first use and kept in a function-local static, so references and pointers into it stay valid
 * until the program's statics are destroyed. Tables refer to each other by name only: building a
 * level does not check its strings, and a misspelt flavour or topping surfaces when it is looked
 * up, which prints the name and ends the process. Palette relies on repeated lookups of one name
 * returning the same object.
 */
#include "Designs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace LevelGen
{

namespace
{

// Rows are positional: name, base colour, bits, two bit colours, density. Over a 256 x 256 surface
// vanilla's 0.0040 comes to about 262 pieces (0.0040 x 65536) and dulce's 0.0009 to about 59.
std::vector<Flavour> MakeFlavours()
{
    // Colours chosen to read at a glance against each other and under the scene's warm key light; no two share a
    // hue family closely enough to be confused on a phone.
    return {
        {"vanilla", Hex("#F8E8C4"), Bits::VanillaBeans, Hex("#3D2817"), Hex("#5A3A22"), 0.0040f},
        {"strawberry", Hex("#F7A6BA"), Bits::FruitPieces, Hex("#E0496F"), Hex("#F27A96"), 0.0011f},
        {"chocolate", Hex("#7C4A2F"), Bits::ChocolateChips, Hex("#45261A"), Hex("#5C3422"), 0.0010f},
        {"mint", Hex("#A9E5CB"), Bits::ChocolateChips, Hex("#3A2317"), Hex("#573522"), 0.0016f},
        {"pistachio", Hex("#C4DA8C"), Bits::NutPieces, Hex("#83A546"), Hex("#EDE3B4"), 0.0015f},
        {"blueberry", Hex("#A8B2EE"), Bits::Berries, Hex("#5A46AE"), Hex("#7C66D4"), 0.0011f},
        {"mango", Hex("#FFC46A"), Bits::MangoPieces, Hex("#FFA12E"), Hex("#FFB347"), 0.0010f},
        {"lemon", Hex("#FFF2A3"), Bits::Zest, Hex("#EEC23A"), Hex("#F5D55C"), 0.0030f},
        {"raspberry", Hex("#EA5C84"), Bits::Seeds, Hex("#8C1A3E"), Hex("#A8264F"), 0.0024f},
        {"coffee", Hex("#B38763"), Bits::CoffeeSpecks, Hex("#4A2F1E"), Hex("#5E3D27"), 0.0038f},
        {"dulce", Hex("#DCA15E"), Bits::CaramelPockets, Hex("#B36F2A"), Hex("#C47F36"), 0.0009f},
        {"bubblegum", Hex("#92D8F3"), Bits::Confetti, Hex("#FF8FB8"), Hex("#FFF08A"), 0.0012f},
    };
}

// The first column is the id that levels list and FindTopping matches; the second decides how
// PaintIcon draws the topping. Ids such as "chocolate" also exist as flavours, with another
// colour, so FindTopping and FindFlavour are not interchangeable.
std::vector<ToppingDesign> MakeToppings()
{
    // The sprinkle templates are the pieces content registers; the rate and radius were tuned so that a one-second
    // shake covers the top of a ball.
    return {
        {"caramel", "CARAMEL", Hex("#D38B36"), {}, 0.0f, 0.0f},
        {"chocolate", "CHOCOLATE", Hex("#5B3320"), {}, 0.0f, 0.0f},
        {"raspberry", "RASPBERRY", Hex("#C4204F"), {}, 0.0f, 0.0f},
        {"strawberry", "STRAWBERRY", Hex("#F2506B"), {}, 0.0f, 0.0f},
        {"sprinkles",
         "SPRINKLES",
         Hex("#FF7FB0"),
         {"Prefabs/Sprinkles/SprinkleRod", "Prefabs/Sprinkles/SprinkleBall", "Prefabs/Sprinkles/SprinkleStar"},
         40.0f,
         0.35f},
        {"cherry", "ONE_SHOT", Hex("#D7102E"), {"Prefabs/Sprinkles/Cherry"}, 0.0f, 0.0f},
    };
}

Layout Stripes(int count, float angle)
{
    // Designated initialisers, here and in the helpers below, must follow the field order of
    // Layout. Fields left out keep their defaults.
    return {.kind = LayoutKind::Stripes, .count = count, .angle = angle};
}
Layout Wedges(int count, float angle)
{
    return {.kind = LayoutKind::Wedges, .count = count, .angle = angle};
}
Layout Rings(std::vector<float> radii)
{
    // One region more than there are borders: {0.23, 0.4} gives a disc, a ring and the outer rest,
    // so `count` is 3. `count` is evaluated before `radii`, as braces run left to right; after the
    // move the vector could no longer be measured.
    return {.kind = LayoutKind::Rings, .count = static_cast<int>(radii.size()) + 1, .radii = std::move(radii)};
}
Layout Spiral(int count, float angle, float twist)
{
    // `angle` is in degrees but `twist` in turns: 0.55 curls an arm through 198 degrees from
    // centre to edge.
    return {.kind = LayoutKind::Spiral, .count = count, .angle = angle, .twist = twist};
}

BallDesign Ball(std::vector<WantedColour> colours)
{
    // Shares are percentages. They are stored unchecked, and in each ball of the levels below they
    // add up to 100.
    return {std::move(colours)};
}

// Rules to keep when editing a row: it has as many region flavours as its layout's `count`, its
// balls use only flavours found in those regions, and its wanted toppings are all among the
// offered ones. Offered comes before wanted, and both have the same type, so swapping them still
// compiles.
LevelList MakeLevels()
{
    // From one ball of one colour up to three balls of two or three colours. Wanted colours of one ball always
    // share a border in the tub (three-colour balls come from wedges or spirals, whose regions all meet at the
    // centre), so every order can be scooped. The loop-back level (index 4) is the first two-ball order.
    LevelList list;
    // A zero-based position in the list, so it means "level05"; adding, removing or moving a row
    // ahead of that one requires a new value.
    list.loopBackLevel = 4;
    list.levels = {
        // A strawberry disc with vanilla in the corners: the order is easy, and a ball can still miss it.
        {"level01",
         Rings({0.5f}),
         {"strawberry", "vanilla"},
         {Ball({{"strawberry", 100}})},
         {"sprinkles"},
         {"sprinkles"},
         101},
        {"level02",
         Stripes(2, 0),
         {"vanilla", "chocolate"},
         {Ball({{"vanilla", 100}})},
         {"chocolate", "caramel"},
         {"chocolate"},
         102},
        {"level03",
         Stripes(3, 90),
         {"mint", "vanilla", "strawberry"},
         {Ball({{"mint", 100}})},
         {"chocolate", "sprinkles"},
         {"chocolate"},
         103},
        {"level04",
         Stripes(2, 45),
         {"strawberry", "vanilla"},
         {Ball({{"strawberry", 50}, {"vanilla", 50}})},
         {"strawberry", "sprinkles"},
         {"sprinkles"},
         104},
        {"level05",
         Wedges(4, 0),
         {"chocolate", "vanilla", "chocolate", "vanilla"},
         {Ball({{"chocolate", 100}}), Ball({{"vanilla", 100}})},
         {"caramel", "chocolate", "sprinkles"},
         {"caramel"},
         105},
        {"level06",
         Rings({0.26f}),
         {"mango", "lemon"},
         {Ball({{"lemon", 70}, {"mango", 30}})},
         {"raspberry", "sprinkles", "cherry"},
         {"sprinkles", "cherry"},
         106},
        {"level07",
         Wedges(3, 30),
         {"pistachio", "vanilla", "chocolate"},
         {Ball({{"pistachio", 100}}), Ball({{"vanilla", 60}, {"chocolate", 40}})},
         {"chocolate", "caramel", "cherry"},
         {"chocolate", "cherry"},
         107},
        {"level08",
         Stripes(3, -35),
         {"blueberry", "raspberry", "vanilla"},
         {Ball({{"blueberry", 60}, {"raspberry", 40}})},
         {"raspberry", "strawberry", "sprinkles"},
         {"raspberry"},
         108},
        {"level09",
         Spiral(2, 0, 0.55f),
         {"mint", "chocolate"},
         {Ball({{"mint", 100}}), Ball({{"mint", 50}, {"chocolate", 50}})},
         {"chocolate", "sprinkles"},
         {"sprinkles"},
         109},
        {"level10",
         Stripes(2, 90),
         {"coffee", "vanilla"},
         {Ball({{"vanilla", 100}}), Ball({{"coffee", 100}}), Ball({{"vanilla", 70}, {"coffee", 30}})},
         {"caramel", "chocolate", "cherry"},
         {"caramel", "cherry"},
         110},
        {"level11",
         Wedges(4, 45),
         {"strawberry", "lemon", "blueberry", "pistachio"},
         {Ball({{"strawberry", 100}}), Ball({{"lemon", 50}, {"blueberry", 50}})},
         {"strawberry", "raspberry", "sprinkles"},
         {"strawberry", "sprinkles"},
         111},
        {"level12",
         Rings({0.23f, 0.4f}),
         {"vanilla", "dulce", "chocolate"},
         {Ball({{"vanilla", 40}, {"dulce", 60}}), Ball({{"chocolate", 100}})},
         {"caramel", "chocolate", "cherry"},
         {"caramel"},
         112},
        {"level13",
         Stripes(3, 0),
         {"mango", "raspberry", "lemon"},
         {Ball({{"mango", 100}}), Ball({{"raspberry", 100}}), Ball({{"lemon", 100}})},
         {"raspberry", "strawberry", "sprinkles", "cherry"},
         {"sprinkles", "cherry"},
         113},
        {"level14",
         Wedges(4, 20),
         {"mint", "chocolate", "vanilla", "mint"},
         {Ball({{"mint", 70}, {"chocolate", 30}}), Ball({{"vanilla", 60}, {"mint", 40}})},
         {"chocolate", "caramel", "sprinkles"},
         {"chocolate", "sprinkles"},
         114},
        {"level15",
         Spiral(3, 15, 0.45f),
         {"strawberry", "vanilla", "chocolate"},
         {Ball({{"strawberry", 40}, {"vanilla", 30}, {"chocolate", 30}})},
         {"chocolate", "strawberry", "cherry"},
         {"strawberry", "cherry"},
         115},
        {"level16",
         Wedges(4, -30),
         {"blueberry", "bubblegum", "lemon", "bubblegum"},
         {Ball({{"bubblegum", 100}}), Ball({{"bubblegum", 60}, {"lemon", 40}})},
         {"raspberry", "sprinkles", "cherry"},
         {"sprinkles"},
         116},
        {"level17",
         Stripes(3, 90),
         {"pistachio", "vanilla", "strawberry"},
         {Ball({{"pistachio", 100}}), Ball({{"pistachio", 50}, {"vanilla", 50}}),
          Ball({{"vanilla", 50}, {"strawberry", 50}})},
         {"caramel", "strawberry", "sprinkles"},
         {"strawberry"},
         117},
        {"level18",
         Rings({0.27f}),
         {"raspberry", "chocolate"},
         {Ball({{"chocolate", 100}}), Ball({{"chocolate", 80}, {"raspberry", 20}})},
         {"chocolate", "raspberry", "sprinkles", "cherry"},
         {"raspberry", "sprinkles", "cherry"},
         118},
        {"level19",
         Wedges(3, -60),
         {"coffee", "vanilla", "dulce"},
         {Ball({{"coffee", 100}}), Ball({{"vanilla", 50}, {"dulce", 50}}),
          Ball({{"coffee", 30}, {"vanilla", 40}, {"dulce", 30}})},
         {"caramel", "chocolate", "sprinkles", "cherry"},
         {"caramel", "chocolate"},
         119},
        {"level20",
         Spiral(3, 60, 0.6f),
         {"mint", "strawberry", "lemon"},
         {Ball({{"mint", 100}}), Ball({{"strawberry", 60}, {"lemon", 40}}),
          Ball({{"mint", 40}, {"strawberry", 30}, {"lemon", 30}})},
         {"chocolate", "strawberry", "raspberry", "caramel", "sprinkles", "cherry"},
         {"chocolate", "sprinkles", "cherry"},
         120},
    };
    return list;
}

// Must never return: FindFlavour and FindTopping end with this call and have no object to give
// back after it. The exit status 2 makes the failure visible to a calling script.
[[noreturn]] void Unknown(const char* what, const std::string& name)
{
    std::fprintf(stderr, "LevelGen: no %s named '%s'\n", what, name.c_str());
    std::exit(2);
}

} // namespace

const Flavour& FindFlavour(const std::string& name)
{
    // Never changed after it is built, so the addresses of its elements stay put. Palette stores
    // and compares those addresses.
    static const std::vector<Flavour> flavours = MakeFlavours();
    for (const Flavour& flavour : flavours)
    {
        if (flavour.name == name)
        {
            return flavour;
        }
    }
    Unknown("flavour", name);
}

const std::vector<ToppingDesign>& Toppings()
{
    static const std::vector<ToppingDesign> toppings = MakeToppings();
    return toppings;
}

// Matches the id exactly, case included: "sprinkles" is found, while its sauce type "SPRINKLES"
// ends the program.
const ToppingDesign& FindTopping(const std::string& id)
{
    for (const ToppingDesign& topping : Toppings())
    {
        if (topping.id == id)
        {
            return topping;
        }
    }
    Unknown("topping", id);
}

const LevelList& Levels()
{
    static const LevelList list = MakeLevels();
    return list;
}

// The result is indexed by palette position, not by region number. For level14, whose regions are
// mint, chocolate, vanilla, mint, it holds three flavours, and region 3 shares entry 0 with region
// 0. The pointers belong to the flavour table and must not be deleted.
std::vector<const Flavour*> Palette(const LevelDesign& level)
{
    std::vector<const Flavour*> palette;
    for (const std::string& name : level.regions)
    {
        const Flavour* flavour = &FindFlavour(name);
        // Comparing addresses is enough, since FindFlavour returns the same element for a repeated
        // name.
        if (std::find(palette.begin(), palette.end(), flavour) == palette.end())
        {
            palette.push_back(flavour);
        }
    }
    return palette;
}

} // namespace LevelGen
