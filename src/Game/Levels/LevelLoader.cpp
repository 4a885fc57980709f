/*
 * Turns the JSON files and pictures of an assets folder into a LevelSet and stops at the first
 * fault. LoadAssets reads the toppings and hands their registry to LoadLevels, which checks the
 * whole level list before it calls ReadLevel for each name. ReadLevel runs the helpers in an order
 * in which each feeds the next: the palette is needed to count the flavour map's pixels, and both
 * are needed to judge the colours of the balls. Faults travel up from there as DataFileError, and
 * LoadLevels turns them into the error text of its result.
 */
#include "Game/Levels/LevelLoader.h"

#include "Engine/Base/Log.h"
#include "Engine/Render/Texture.h"
#include "Engine/UI/Sprite.h"
#include "Game/Flow/GameManager.h"
#include "Game/Levels/DataFile.h"

#include <fmt/format.h>

#include <algorithm>

namespace
{

// Alpha is left out on purpose of the comparison, so a map pixel matches its palette colour
// whatever its opacity is.
bool SameRgb(Engine::Colour32 a, Engine::Colour32 b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Looks for duplicates after the conversion to 8 bits per channel, because CountFlavours matches
// pixels in that form. Two entries that become equal there would share their pixels, and the later
// one would keep a count of 0.
std::vector<Engine::Colour> ReadPalette(const DataFile& data)
{
    const nlohmann::json& list = data.Array("availableColours", 1);
    std::vector<Engine::Colour> palette;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const Engine::Colour colour = data.ColourElement("availableColours", i);
        // Each entry is compared with those accepted before it: in #F6E7C1, #F5A3B5, #F6E7C1 the
        // third (i = 2) fails against j = 0.
        for (size_t j = 0; j < palette.size(); ++j)
        {
            if (SameRgb(Engine::ToColour32(palette[j]), Engine::ToColour32(colour)))
            {
                data.Fail(fmt::format("availableColours[{}]", i),
                          fmt::format("{} is already availableColours[{}]", DataFile::FormatColour(colour), j));
            }
        }
        palette.push_back(colour);
    }
    return palette;
}

// Counts the flavour map's pixels per palette colour; a pixel of no palette colour fails, naming the first one.
std::vector<int> CountFlavours(const DataFile& data, const Engine::Texture& flavours,
                               const std::vector<Engine::Colour>& palette)
{
    // Keeps the order of the palette, so a position found in this list is also the index into the
    // palette and into counts.
    std::vector<Engine::Colour32> quantised;
    for (const Engine::Colour& colour : palette)
    {
        quantised.push_back(Engine::ToColour32(colour));
    }
    // A colour that occurs nowhere in the map keeps its 0, which is what ReadBalls looks for.
    std::vector<int> counts(palette.size(), 0);
    const std::vector<Engine::Colour32>& pixels = flavours.GetPixels32();
    // Rows are stored bottom first; report from the top, as picture editors count.
    for (int top = 0; top < flavours.Height(); ++top)
    {
        // With a height of 4, top 0 reads the stored row 3 and top 3 reads row 0.
        const int y = flavours.Height() - 1 - top;
        for (int x = 0; x < flavours.Width(); ++x)
        {
            const Engine::Colour32 pixel = pixels[static_cast<size_t>(x + flavours.Width() * y)];
            const auto match = std::find_if(quantised.begin(), quantised.end(),
                                            [&](Engine::Colour32 colour) { return SameRgb(colour, pixel); });
            // Fail must not return here: the end iterator would give an index one past the last
            // count.
            if (match == quantised.end())
            {
                data.Fail("iceCreamFlavoursImage",
                          fmt::format("{} pixel ({}, {}) from the top left is {}, which is not one of "
                                      "availableColours",
                                      data.ImagePath("iceCreamFlavoursImage").filename().string(), x, top,
                                      DataFile::FormatColour(Engine::ToColour(pixel))));
            }
            ++counts[static_cast<size_t>(match - quantised.begin())];
        }
    }
    return counts;
}

// Reads the balls in file order. flavourCounts must run parallel to palette, as CountFlavours
// returns it, and the palette must not be empty, since the nearest colour's index is used on both
// without a further check.
std::vector<BallRequirement> ReadBalls(const DataFile& data, const std::vector<Engine::Colour>& palette,
                                       const std::vector<int>& flavourCounts)
{
    const nlohmann::json& list = data.Array("balls", 1);
    std::vector<BallRequirement> balls;
    for (size_t b = 0; b < list.size(); ++b)
    {
        const DataFile ball = data.Element("balls", b);
        ball.AllowOnly({"ballSize", "ballColours"});
        BallRequirement requirement;
        requirement.ballSize = ball.Number("ballSize", 1.0f);
        const nlohmann::json& colours = ball.Array("ballColours", 1);
        for (size_t c = 0; c < colours.size(); ++c)
        {
            const DataFile entry = ball.Element("ballColours", c);
            entry.AllowOnly({"color", "percentage"});
            BallRequirement::BallColour wanted{.color = entry.Colour("color"),
                                               .percentage = entry.Number("percentage")};
            // Written as a negated range so that NaN fails too: both comparisons are false for it,
            // while a plain test for below 0 or above 100 would let it through. 0 and 100
            // themselves are accepted.
            if (!(wanted.percentage >= 0.0f && wanted.percentage <= 100.0f))
            {
                entry.Fail("percentage", fmt::format("{} is outside 0..100", wanted.percentage));
            }
            // Judged exactly as a placed ball is.
            const int nearest = GameManager::BestColourMatch(wanted.color, palette);
            // A share of 0 asks for nothing, so its colour may be absent from the tub. With counts
            // {0, 500}, a colour nearest to palette[0] fails at 70 percent and passes at 0.
            if (wanted.percentage > 0.0f && flavourCounts[static_cast<size_t>(nearest)] == 0)
            {
                entry.Fail("color", fmt::format("{} is judged as {}, which the flavour map does not hold, so no "
                                                "ball can be scooped with it",
                                                DataFile::FormatColour(wanted.color),
                                                DataFile::FormatColour(palette[static_cast<size_t>(nearest)])));
            }
            requirement.ballColours.push_back(wanted);
        }
        balls.push_back(std::move(requirement));
    }
    return balls;
}

// Turns topping ids into registry entries and keeps their order. An unknown id is reported before
// the search for duplicates, and an empty list gives an empty result; ReadLevel decides whether
// that is enough.
std::vector<ToppingRef> ReadToppings(const DataFile& data, std::string_view field, const ToppingRegistry& toppings)
{
    const nlohmann::json& list = data.Array(field);
    std::vector<ToppingRef> found;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const std::string id = data.StringElement(field, i);
        ToppingRef topping = toppings.Find(id);
        if (topping == nullptr)
        {
            data.Fail(fmt::format("{}[{}]", field, i), fmt::format("there is no topping \"{}\"", id));
        }
        // Done before the push, so an entry never meets itself: "caramel", "sprinkles", "caramel"
        // fails at index 2.
        if (std::find(found.begin(), found.end(), topping) != found.end())
        {
            data.Fail(fmt::format("{}[{}]", field, i), fmt::format("\"{}\" is listed twice", id));
        }
        found.push_back(std::move(topping));
    }
    return found;
}

} // namespace

// Toppings come first because levels refer to them by id. If they fail, their message is returned
// with an empty level set and no level file is opened.
LevelLoader::LoadResult LevelLoader::LoadAssets(const std::filesystem::path& assetsFolder)
{
    ToppingRegistry::LoadResult toppings = ToppingRegistry::LoadFolder(assetsFolder / TOPPINGS_FOLDER);
    if (!toppings)
    {
        return {.levelSet = {}, .error = toppings.error};
    }
    return LoadLevels(assetsFolder / LEVELS_FOLDER, std::move(toppings.registry));
}

// Owns the registry while the levels are read and passes it on inside the result. Only
// DataFileError becomes an error text; an exception of another type goes through to the caller.
LevelLoader::LoadResult LevelLoader::LoadLevels(const std::filesystem::path& levelsFolder, ToppingRegistry toppings)
{
    LoadResult result;
    try
    {
        const DataFile list = DataFile::Read(levelsFolder / LIST_FILE);
        list.AllowOnly({"loopBackLevel", "levels"});
        const nlohmann::json& names = list.Array("levels", 1);
        // The names and the loop-back index are checked in full before the first level is opened,
        // so a bad list is reported without loading pictures.
        std::vector<std::string> seen;
        for (size_t i = 0; i < names.size(); ++i)
        {
            const std::string name = list.StringElement("levels", i);
            if (std::find(seen.begin(), seen.end(), name) != seen.end())
            {
                list.Fail(fmt::format("levels[{}]", i), fmt::format("\"{}\" is listed twice", name));
            }
            seen.push_back(name);
        }
        const int loopBack = list.Integer("loopBackLevel");
        // With 3 names 0 to 2 pass and 3 fails. The list holds at least one name here, so size() -
        // 1 in the message cannot wrap around.
        if (loopBack < 0 || loopBack >= static_cast<int>(names.size()))
        {
            list.Fail("loopBackLevel",
                      fmt::format("{} is outside the list of levels (0..{})", loopBack, names.size() - 1));
        }
        result.levelSet.loopBackLevel = loopBack;
        // By now this holds the complete list in file order, so a level's index in the set is its
        // place in the file, which is what loopBackLevel counts in.
        for (const std::string& name : seen)
        {
            result.levelSet.levels.push_back(ReadLevel(levelsFolder / name / LEVEL_FILE, toppings));
        }
        // Moved only after the last ReadLevel, which still looks up ids in the registry.
        result.levelSet.toppings = std::move(toppings);
    }
    catch (const DataFileError& failure)
    {
        // The fault may come after some levels were already added; clearing the set keeps a failed
        // load from handing out half a list.
        result.levelSet = {};
        result.error = failure.what();
        Engine::Log::Error(result.error);
    }
    return result;
}

std::shared_ptr<const Level> LevelLoader::ReadLevel(const std::filesystem::path& levelFile,
                                                    const ToppingRegistry& toppings)
{
    const DataFile data = DataFile::Read(levelFile);
    data.AllowOnly({"iceCreamSurfaceImage", "iceCreamSubSurfaceImage", "iceCreamFlavoursImage", "balls",
                    "availableColours", "offeredToppings", "requiredToppings", "referenceImage"});

    auto level = std::make_shared<Level>();
    // The name comes from the folder, not from a field: levels/level01/level.json gives "level01".
    level->name = levelFile.parent_path().filename().string();

    // The flavour map is read pixel by pixel and never filtered; the pictures are shown smoothly.
    const Engine::TextureSettings shown{.filter = Engine::TextureFilter::Bilinear, .wrap = Engine::TextureWrap::Clamp};
    const Engine::TextureSettings exact{.filter = Engine::TextureFilter::Point, .wrap = Engine::TextureWrap::Clamp};
    level->iceCreamSurfaceImage = data.Image("iceCreamSurfaceImage", shown);
    level->iceCreamSubSurfaceImage = data.Image("iceCreamSubSurfaceImage", shown);
    level->iceCreamFlavoursImage = data.Image("iceCreamFlavoursImage", exact);
    // Checked before the pixels are counted, so a map of the wrong size is reported as that and
    // not as a stray colour.
    if (level->iceCreamFlavoursImage->Size() != level->iceCreamSurfaceImage->Size())
    {
        data.Fail("iceCreamFlavoursImage",
                  fmt::format("{} is {} x {}, but the surface picture {} is {} x {}; they must be the same size",
                              data.ImagePath("iceCreamFlavoursImage").filename().string(),
                              level->iceCreamFlavoursImage->Width(), level->iceCreamFlavoursImage->Height(),
                              data.ImagePath("iceCreamSurfaceImage").filename().string(),
                              level->iceCreamSurfaceImage->Width(), level->iceCreamSurfaceImage->Height()));
    }

    level->availableColours = ReadPalette(data);
    const std::vector<int> flavourCounts = CountFlavours(data, *level->iceCreamFlavoursImage, level->availableColours);
    level->balls = ReadBalls(data, level->availableColours, flavourCounts);

    level->offeredToppings = ReadToppings(data, "offeredToppings", toppings);
    level->requiredToppings = ReadToppings(data, "requiredToppings", toppings);
    // Both lists were looked up in the same registry, so the entries can be compared directly. An
    // empty list of required toppings passes.
    for (size_t i = 0; i < level->requiredToppings.size(); ++i)
    {
        const ToppingRef& wanted = level->requiredToppings[i];
        if (std::find(level->offeredToppings.begin(), level->offeredToppings.end(), wanted) ==
            level->offeredToppings.end())
        {
            data.Fail(fmt::format("requiredToppings[{}]", i),
                      fmt::format("\"{}\" is wanted but not in offeredToppings", wanted->id));
        }
    }
    // any_of is false for an empty list, so a level that offers no toppings at all fails here as
    // well.
    const bool pourable = std::any_of(level->offeredToppings.begin(), level->offeredToppings.end(),
                                      [](const ToppingRef& topping) {
                                          return ToppingTypes::IsSauce(topping->sauceType) ||
                                                 topping->sauceType == ToppingTypes::ToppingType::SPRINKLES;
                                      });
    if (!pourable)
    {
        data.Fail("offeredToppings", "must offer at least one sauce or sprinkles");
    }

    // Loaded last, so a fault in the colours, balls or toppings is reported before one in this
    // picture.
    const std::shared_ptr<Engine::Texture> reference = data.Image("referenceImage", shown);
    level->referenceImage = Engine::UI::Sprite::Create(reference, {.name = level->name});
    return level;
}
