// Loads the game's levels and toppings from the assets folder and checks every level at start-up, so that a broken
// asset stops the game with one message naming the file and the field instead of failing later in a level.
//
// The files (unknown fields are errors; pictures are PNG files named relative to the JSON file that names them):
//   assets/toppings/<id>.json      one topping each (ToppingRegistry.h tells the fields)
//   assets/levels/levels.json      { "loopBackLevel": 4, "levels": ["level01", "level02", ...] }
//                                  the play order (folder names) and where play goes on after the last level
//   assets/levels/<name>/level.json
//     {
//       "iceCreamSurfaceImage": "surface.png",        the painted top of the tub
//       "iceCreamSubSurfaceImage": "subsurface.png",  what shows where the scoop cut in
//       "iceCreamFlavoursImage": "flavours.png",      the surface's size, only colours of availableColours
//       "availableColours": ["#F6E7C1", "#F5A3B5"],   the palette, "#RRGGBB", at least one, all different
//       "balls": [                                    bottom ball first, at least one
//         { "ballSize": 1.0, "ballColours": [ { "color": "#F5A3B5", "percentage": 70 }, ... ] }
//       ],
//       "offeredToppings": ["caramel", "sprinkles"],  topping ids, in button order
//       "requiredToppings": ["sprinkles"],            each one also offered
//       "referenceImage": "reference.png"             the picture of the wanted ice cream
//     }
//
// What a level must be beyond its fields' types: every picture present and readable; the flavour map exactly the
// surface's size, and each of its pixels one of the palette's colours after 8-bit quantisation (the judging counts
// pixels by nearest palette colour, so a stray shade would count silently as some flavour); every share within
// 0..100; each wanted colour with a share found in the tub (its nearest palette colour occurs in the flavour map);
// toppings known, none offered twice, the required ones offered, and at least one sauce or sprinkles offered (a
// player, and the autoplay bots, must be able to pour something). The list needs at least one level, each once, and
// a loop-back index inside it.
#pragma once

#include "Game/Levels/Level.h"
#include "Game/Toppings/ToppingRegistry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct LevelSet
{
    ToppingRegistry toppings;
    std::vector<std::shared_ptr<const Level>> levels;
    std::int32_t loopBackLevel = 4;
};

struct LevelSetLoadResult;

class LevelLoader
{
public:
    using LoadResult = LevelSetLoadResult;

    static constexpr std::string_view TOPPINGS_FOLDER = "toppings";
    static constexpr std::string_view LEVELS_FOLDER = "levels";
    static constexpr std::string_view LIST_FILE = "levels.json";
    static constexpr std::string_view LEVEL_FILE = "level.json";

    // The toppings of <assets>/toppings, then the levels of <assets>/levels. The first fault stops the load with
    // its message (also logged as one line).
    [[nodiscard]] static LoadResult LoadAssets(const std::filesystem::path& assetsFolder);
    // The levels of a levels folder, whose toppings come from `toppings`.
    [[nodiscard]] static LoadResult LoadLevels(const std::filesystem::path& levelsFolder, ToppingRegistry toppings);
    // One level file, read and checked. Throws DataFileError.
    static std::shared_ptr<const Level> ReadLevel(const std::filesystem::path& levelFile,
                                                  const ToppingRegistry& toppings);
};

struct [[nodiscard]] LevelSetLoadResult
{
    LevelSet levelSet;
    std::string error;

    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};
