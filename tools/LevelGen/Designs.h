// What the generator makes: the flavours with their colours and bits, the six toppings, and the twenty levels,
// written as data. A level's palette is the flavours of its tub regions in order of first appearance; its balls'
// colours are those flavours' colours.
#pragma once

#include "Picture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace LevelGen
{

// What is mixed into a flavour, painted as small pieces over its regions.
enum class Bits
{
    None,
    VanillaBeans,
    FruitPieces,
    ChocolateChips,
    NutPieces,
    Confetti,
    Zest,
    Seeds,
    Berries,
    CoffeeSpecks,
    CaramelPockets,
    MangoPieces,
};

struct Flavour
{
    std::string name;
    // The flavour map's colour, also the painted base colour.
    Rgb colour;
    Bits bits = Bits::None;
    Rgb bitColour{0.0f};
    Rgb bitColour2{0.0f};
    // Pieces per square pixel of a 256 x 256 surface, that is per 1/65536 of the tub's top: a surface painted at
    // another size carries as many pieces, drawn to its scale.
    float bitDensity = 0.0f;
};

const Flavour& FindFlavour(const std::string& name);

struct ToppingDesign
{
    std::string id;
    std::string sauceType;
    // The sauce's or the piece's colour in pictures and on the icon.
    Rgb colour;
    std::vector<std::string> sprinkleTemplates;
    float sprinkleEmitterRate = 0.0f;
    float sprinkleEmitterRadius = 0.0f;
};

const std::vector<ToppingDesign>& Toppings();
const ToppingDesign& FindTopping(const std::string& id);

// How the tub's top is cut into regions. Coordinates run from the tub's centre; angles in degrees.
enum class LayoutKind
{
    Whole,   // one region
    Stripes, // `count` parallel bands across the tub at `angle`
    Wedges,  // `count` pie slices around the centre, the first starting at `angle`
    Rings,   // a disc and rings around the centre, out to the corners; `radii` are the borders
    Spiral,  // `count` arms curling out of the centre, `twist` turns from centre to edge
};

struct Layout
{
    LayoutKind kind = LayoutKind::Whole;
    int count = 1;
    float angle = 0.0f;
    float twist = 0.0f;
    std::vector<float> radii;
};

struct WantedColour
{
    std::string flavour;
    float percentage = 0.0f;
};

struct BallDesign
{
    std::vector<WantedColour> colours;
};

struct LevelDesign
{
    std::string name;
    Layout layout;
    // The flavour of each region, by region number.
    std::vector<std::string> regions;
    std::vector<BallDesign> balls; // bottom first
    std::vector<std::string> offered;
    std::vector<std::string> wanted;
    std::uint32_t seed = 1;
};

struct LevelList
{
    int loopBackLevel = 4;
    std::vector<LevelDesign> levels;
};

const LevelList& Levels();

// The flavours of a level's tub, in order of first appearance: its palette.
std::vector<const Flavour*> Palette(const LevelDesign& level);

} // namespace LevelGen
