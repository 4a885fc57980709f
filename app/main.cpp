// scoops: parse the options, make the platform backends, build the scene, run the frame loop.
#include "Engine/Base/Log.h"
#include "Engine/Base/Random.h"
#include "Engine/Platform/FrameLoop.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/Scene.h"
#include "samples/Sample.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace
{

struct Options
{
    bool headless = false;
    long long frames = -1;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;
    std::string assets = SCOOPS_DEFAULT_ASSETS;
    int autoplay = 0;
    std::string bot = "perfect";
    std::string screenshot;
    std::string screenshots;
    std::string record;
    std::string replay;
    std::string logFile;
    std::string sample;
    bool fullscreen = false;
    bool checkLevels = false;
};

// A whole number no smaller than `minimum`, said in words when it is not one.
CLI::Validator WholeNumber(long long minimum, const std::string& what)
{
    return CLI::Validator(
        [minimum, what](std::string& input) -> std::string
        {
            try
            {
                size_t used = 0;
                const long long value = std::stoll(input, &used);
                if (used == input.size() && value >= minimum)
                {
                    return {};
                }
            }
            catch (const std::exception&)
            {
            }
            return "'" + input + "' is not " + what;
        },
        "");
}

CLI::Validator KnownSample()
{
    return CLI::Validator(
        [](std::string& input) -> std::string
        {
            if (input == "list" || Samples::Find(input) != nullptr)
            {
                return {};
            }
            return "there is no sample '" + input + "' (scoops --sample list names them)";
        },
        "");
}

// Parses the command line. Returns an exit code when the program should stop at once (help, version, bad input).
std::optional<int> ParseOptions(int argc, char** argv, Options& options)
{
    CLI::App app{"Scoops: scoop balls of ice cream in the colours the customer ordered, top them, and serve.",
                 "scoops"};
    app.set_version_flag("--version", std::string("scoops ") + SCOOPS_VERSION);
    app.add_flag("--headless", options.headless, "No window: fixed 1/60 s frames, as fast as the machine allows");
    app.add_option("--frames", options.frames, "Stop after N frames")
        ->check(WholeNumber(0, "a number of frames (a whole number, 0 or more)"));
    app.add_option("--seed", options.seed, "Seed of the random generator")
        ->each([&](const std::string&) { options.seedGiven = true; });
    app.add_option("--data-dir", options.dataDir, "Where the player-preferences store lives");
    app.add_option("--assets", options.assets, "Where the game's data files are read from")
        ->check(CLI::ExistingDirectory);
    app.add_option("--autoplay", options.autoplay, "A built-in player plays N levels")
        ->check(WholeNumber(1, "a number of levels (a whole number, 1 or more)"));
    app.add_option("--bot", options.bot, "How the built-in player plays")
        ->check(CLI::IsMember({"perfect", "wrong-colour", "skip-toppings", "undo"}));
    app.add_option("--screenshot", options.screenshot, "Write a picture of the last rendered frame to FILE");
    app.add_option("--screenshots", options.screenshots,
                   "Write pictures into DIR: frame 1 and every 60th, each the game asks for, the last");
    app.add_option("--record", options.record, "Write the pointer input of the run, frame by frame, to FILE");
    app.add_option("--replay", options.replay, "Play the pointer input back from FILE")->check(CLI::ExistingFile);
    app.add_option("--log", options.logFile, "Also write the debug log to FILE");
    app.add_option("--sample", options.sample, "Run one of the engine's sample scenes ('list' lists them)")
        ->check(KnownSample());
    app.add_flag("--fullscreen", options.fullscreen, "Start in full screen (F11 or Alt+Enter toggles it)");
    app.add_flag("--check-levels", options.checkLevels, "Only check the level data, exit 0 when it is sound");
    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::CallForHelp&)
    {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    }
    catch (const CLI::CallForVersion&)
    {
        std::printf("scoops %s\n", SCOOPS_VERSION);
        return 0;
    }
    catch (const CLI::ParseError& error)
    {
        std::string message = error.what();
        std::replace(message.begin(), message.end(), '\n', ' ');
        std::fprintf(stderr, "scoops: %s (see scoops --help)\n", message.c_str());
        return 2;
    }
    return std::nullopt;
}

// Headless runs draw only when a picture is asked for, and then offscreen.
Engine::FrameLoopSettings LoopSettings(const Options& options)
{
    const bool pictures = !options.screenshot.empty() || !options.screenshots.empty();
    return {
        .display = !options.headless ? Engine::Display::Window
                   : pictures        ? Engine::Display::Offscreen
                                     : Engine::Display::None,
        .window = {.fullscreen = options.fullscreen},
        .frames = options.frames,
        .screenshotFile = options.screenshot,
        .screenshotDirectory = options.screenshots,
    };
}

// What the run shows: the sample asked for, or the game.
void BuildScene(Engine::Scene& scene, const Options& options)
{
    if (const Samples::Sample* sample = Samples::Find(options.sample); sample != nullptr)
    {
        sample->build(scene);
        return;
    }
    // Until the game's scene is built here: an empty room in the parlour's vanilla.
    auto& camera = scene.CreateObject("Main Camera").AddComponent<Engine::Camera>();
    camera.SetClearColour({1.0f, 0.95f, 0.86f, 1.0f});
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const auto exitCode = ParseOptions(argc, argv, options))
    {
        return *exitCode;
    }
    if (options.sample == "list")
    {
        for (const Samples::Sample& sample : Samples::All())
        {
            std::printf("%s\n", sample.name.c_str());
        }
        return 0;
    }
    if (!options.logFile.empty() && !Engine::Log::OpenFile(options.logFile))
    {
        return 1;
    }
    Engine::Random::Seed(options.seedGiven ? options.seed : 0);

    Engine::FrameLoop loop(LoopSettings(options));
    if (!loop.Open())
    {
        return 1;
    }

    Engine::Scene scene;
    BuildScene(scene, options);

    const int exitCode = loop.Run(scene);
    Engine::Log::CloseFile();
    return exitCode;
}
