// LevelGen: paints every level of the game and the topping icons from the designs in Designs.cpp, writes their data
// files, and checks the result with the game's own level loader.
//
//   LevelGen [--out ASSETS] [--jobs N]
//
// With no options it writes into the project's assets folder: assets/toppings/<id>.json and <id>.png,
// assets/levels/levels.json, and per level assets/levels/<name>/ with level.json, surface.png, subsurface.png,
// flavours.png and reference.png. The output is the same on every run (seeded randomness), so regenerating leaves
// unchanged files unchanged. Level folders that the designs no longer name are removed.
#include "ConePainter.h"
#include "Designs.h"
#include "IconPainter.h"
#include "TubPainter.h"

#include "Engine/Base/Log.h"
#include "Game/Levels/LevelLoader.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace
{

using Json = nlohmann::ordered_json;
using namespace LevelGen;

constexpr int TUB_SIZE = 512;
constexpr int REFERENCE_WIDTH = 256;
constexpr int REFERENCE_HEIGHT = 384;
constexpr int ICON_SIZE = 128;

int Usage(const char* message)
{
    std::fprintf(stderr, "%s\nusage: LevelGen [--out ASSETS] [--jobs N]\n", message);
    return 2;
}

bool WriteJson(const std::filesystem::path& path, const Json& json)
{
    std::ofstream file(path, std::ios::binary);
    file << json.dump(2) << "\n";
    if (!file)
    {
        std::fprintf(stderr, "LevelGen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// Whole numbers are written as such, others with the shortest digits that read back as the same float (0.35, not
// 0.3499999940395355).
Json Number(float value)
{
    if (value == std::floor(value))
    {
        return static_cast<int>(value);
    }
    return std::stod(fmt::format("{}", value));
}

bool WriteTopping(const std::filesystem::path& folder, const ToppingDesign& topping)
{
    Json json;
    json["iconImage"] = topping.id + ".png";
    json["sauceType"] = topping.sauceType;
    json["sprinkleTemplates"] = topping.sprinkleTemplates;
    json["sprinkleEmitterRate"] = Number(topping.sprinkleEmitterRate);
    json["sprinkleEmitterRadius"] = Number(topping.sprinkleEmitterRadius);
    return PaintIcon(topping, ICON_SIZE).WritePng((folder / (topping.id + ".png")).string(), true) &&
           WriteJson(folder / (topping.id + ".json"), json);
}

bool WriteLevel(const std::filesystem::path& folder, const LevelDesign& level)
{
    std::filesystem::create_directories(folder);
    const TubPictures tub = PaintTub(level, TUB_SIZE);
    const Picture reference = PaintReference(level, REFERENCE_WIDTH, REFERENCE_HEIGHT);

    Json json;
    json["iceCreamSurfaceImage"] = "surface.png";
    json["iceCreamSubSurfaceImage"] = "subsurface.png";
    json["iceCreamFlavoursImage"] = "flavours.png";
    json["availableColours"] = Json::array();
    for (const Flavour* flavour : Palette(level))
    {
        json["availableColours"].push_back(HexText(flavour->colour));
    }
    json["balls"] = Json::array();
    for (const BallDesign& ball : level.balls)
    {
        Json colours = Json::array();
        for (const WantedColour& wanted : ball.colours)
        {
            colours.push_back(
                {{"color", HexText(FindFlavour(wanted.flavour).colour)}, {"percentage", Number(wanted.percentage)}});
        }
        json["balls"].push_back({{"ballSize", 1}, {"ballColours", colours}});
    }
    json["offeredToppings"] = level.offered;
    json["requiredToppings"] = level.wanted;
    json["referenceImage"] = "reference.png";

    return tub.surface.WritePng((folder / "surface.png").string(), false) &&
           tub.subSurface.WritePng((folder / "subsurface.png").string(), false) &&
           tub.flavours.WritePng((folder / "flavours.png").string(), false) &&
           reference.WritePng((folder / "reference.png").string(), false) && WriteJson(folder / "level.json", json);
}

void RemoveStaleLevels(const std::filesystem::path& levelsFolder, const std::vector<LevelDesign>& levels)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(levelsFolder, error))
    {
        const std::string name = entry.path().filename().string();
        const bool known =
            std::any_of(levels.begin(), levels.end(), [&](const LevelDesign& level) { return level.name == name; });
        // Only folders that hold a level file: anything else a person put here stays.
        if (!known && entry.is_directory() && std::filesystem::exists(entry.path() / "level.json"))
        {
            std::printf("removing %s (no longer designed)\n", entry.path().string().c_str());
            std::filesystem::remove_all(entry.path(), error);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path out = SCOOPS_DEFAULT_ASSETS_DIR;
    unsigned jobs = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view argument = argv[i];
        if (argument == "--out" && i + 1 < argc)
        {
            out = argv[++i];
        }
        else if (argument == "--jobs" && i + 1 < argc)
        {
            jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        }
        else
        {
            return Usage(("unknown argument: " + std::string(argument)).c_str());
        }
    }

    const std::filesystem::path toppingsFolder = out / LevelLoader::TOPPINGS_FOLDER;
    const std::filesystem::path levelsFolder = out / LevelLoader::LEVELS_FOLDER;
    std::filesystem::create_directories(toppingsFolder);
    std::filesystem::create_directories(levelsFolder);

    bool ok = true;
    for (const ToppingDesign& topping : Toppings())
    {
        ok = WriteTopping(toppingsFolder, topping) && ok;
    }

    const LevelList& list = Levels();
    // Each level is painted on its own; the painters share nothing that changes.
    std::atomic<size_t> next{0};
    std::atomic<bool> allWritten{true};
    std::vector<std::thread> workers;
    for (unsigned j = 0; j < jobs; ++j)
    {
        workers.emplace_back(
            [&]
            {
                for (size_t i = next++; i < list.levels.size(); i = next++)
                {
                    if (!WriteLevel(levelsFolder / list.levels[i].name, list.levels[i]))
                    {
                        allWritten = false;
                    }
                }
            });
    }
    for (std::thread& worker : workers)
    {
        worker.join();
    }
    ok = ok && allWritten;

    Json order;
    order["loopBackLevel"] = list.loopBackLevel;
    order["levels"] = Json::array();
    for (const LevelDesign& level : list.levels)
    {
        order["levels"].push_back(level.name);
    }
    ok = WriteJson(levelsFolder / LevelLoader::LIST_FILE, order) && ok;
    RemoveStaleLevels(levelsFolder, list.levels);
    if (!ok)
    {
        return 1;
    }

    // What the game will say about these files, it says now.
    Engine::Log::SetEchoToStandardError(false);
    const LevelLoader::LoadResult check = LevelLoader::LoadAssets(out);
    if (!check)
    {
        std::fprintf(stderr, "LevelGen: the written levels do not pass the check: %s\n", check.error.c_str());
        return 1;
    }
    std::printf("%zu levels and %zu toppings written to %s and checked\n", check.levelSet.levels.size(),
                check.levelSet.toppings.All().size(), out.string().c_str());
    return 0;
}
