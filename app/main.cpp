// scoops: parse the options, make the platform backends, build the scene, run the frame loop.
#include "Engine/Base/Log.h"
#include "Engine/Base/Random.h"
#include "Engine/Platform/PlayerPreferences.h"
#include "Engine/Scene/Scene.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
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

std::atomic<bool> g_stopRequested{false};

void RequestStop(int /*signal*/)
{
    g_stopRequested = true;
}

// Parses the command line. Returns an exit code when the program should stop at once (help, version, bad input).
std::optional<int> ParseOptions(int argc, char** argv, Options& options)
{
    CLI::App app{"Scoops: scoop balls of ice cream in the colours the customer ordered, top them, and serve.",
                 "scoops"};
    app.set_version_flag("--version", std::string("scoops ") + SCOOPS_VERSION);
    app.add_flag("--headless", options.headless, "No window: fixed 1/60 s frames, as fast as the machine allows");
    app.add_option("--frames", options.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", options.seed, "Seed of the random generator")->each([&](const std::string&) {
        options.seedGiven = true;
    });
    app.add_option("--data-dir", options.dataDir, "Where the player-preferences store lives");
    app.add_option("--assets", options.assets, "Where the game's data files are read from")
        ->check(CLI::ExistingDirectory);
    app.add_option("--autoplay", options.autoplay, "A built-in player plays N levels")->check(CLI::PositiveNumber);
    app.add_option("--bot", options.bot, "How the built-in player plays")
        ->check(CLI::IsMember({"perfect", "wrong-colour", "skip-toppings", "undo"}));
    app.add_option("--screenshot", options.screenshot, "Write a picture of the last rendered frame to FILE");
    app.add_option("--screenshots", options.screenshots, "Write pictures of the rendered frames into DIR");
    app.add_option("--record", options.record, "Write the pointer input of the run, frame by frame, to FILE");
    app.add_option("--replay", options.replay, "Play the pointer input back from FILE")->check(CLI::ExistingFile);
    app.add_option("--log", options.logFile, "Also write the debug log to FILE");
    app.add_option("--sample", options.sample, "Run one of the engine's sample scenes ('list' lists them)");
    app.add_flag("--fullscreen", options.fullscreen, "Start in full screen");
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
        std::fprintf(stderr, "scoops: %s (see scoops --help)\n", error.what());
        return 2;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const auto exitCode = ParseOptions(argc, argv, options))
    {
        return *exitCode;
    }

    if (!options.logFile.empty() && !Engine::Log::OpenFile(options.logFile))
    {
        return 1;
    }
    if (!options.headless)
    {
        std::fprintf(stderr, "scoops: this build has no window yet; run it with --headless\n");
        return 1;
    }

    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);

    Engine::Random::Seed(options.seedGiven ? options.seed : 0);
    Engine::Scene scene;

    for (long long frame = 0; options.frames < 0 || frame < options.frames; ++frame)
    {
        if (g_stopRequested)
        {
            break;
        }
        scene.StepFrame();
    }
    scene.Quit();
    Engine::Log::CloseFile();
    return 0;
}
