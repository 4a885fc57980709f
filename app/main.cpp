// scoops: parse the options, make the platform backends, build the scene, run the frame loop.
#include "Audio/AudioManager.h"
#include "Audio/AudioSoundList.h"
#include "Core/Startup/Bootstrap.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Audio/Mixer.h"
#include "Engine/Audio/MixerAsset.h"
#include "Engine/Audio/NullAudioDevice.h"
#include "Engine/Audio/SdlAudioDevice.h"
#include "Engine/Base/Log.h"
#include "Engine/Base/Random.h"
#include "Engine/Input/PointerRecording.h"
#include "Engine/Platform/FrameLoop.h"
#include "Engine/Platform/PlayerPreferences.h"
#include "Engine/Platform/RecordingHaptics.h"
#include "Engine/Platform/Window.h"
#include "Engine/Scene/Scene.h"
#include "Game/Audio/GameSounds.h"
#include "Game/Bot/AutoplayDriver.h"
#include "Game/Bot/PlayerBot.h"
#include "Game/Flow/GameManager.h"
#include "Game/Levels/LevelLoader.h"
#include "Game/Levels/LevelManager.h"
#include "Haptics/HapticsDesktop.h"
#include "Haptics/HapticsManager.h"
#include "content/Game/GameScene.h"
#include "content/Scene/ParlourLayout.h"
#include "samples/Sample.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    int screenshotInterval = 60;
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
    app.add_option("--screenshot-interval", options.screenshotInterval,
                   "With --screenshots: a picture every N frames instead of every 60th (0: only those asked for)")
        ->check(WholeNumber(0, "a number of frames (a whole number, 0 or more)"));
    app.add_option("--record", options.record, "Write the pointer input of the run, frame by frame, to FILE");
    app.add_option("--replay", options.replay, "Play the pointer input back from FILE")->check(CLI::ExistingFile);
    app.add_option("--log", options.logFile, "Also write the debug log to FILE");
    app.add_option("--sample", options.sample, "Run one of the engine's sample scenes ('list' lists them)")
        ->check(KnownSample());
    app.add_flag("--fullscreen", options.fullscreen, "Start in full screen (F11 or Alt+Enter toggles it)");
    app.add_flag("--check-levels", options.checkLevels, "Only check the level data, exit 0 when it is sound");
    // Either the built-in player or a recording drives the run, not both.
    app.get_option("--autoplay")->excludes(app.get_option("--replay"));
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
        .screenshotInterval = options.screenshotInterval,
    };
}

// The player-preferences store: under --data-dir when given; otherwise the player's own folder in a window, and
// memory only for a headless run, so that bots and tests never touch a player's progress.
std::unique_ptr<Engine::PlayerPreferences> OpenStore(const Options& options)
{
    if (!options.dataDir.empty())
    {
        return Engine::PlayerPreferences::Open(options.dataDir);
    }
    if (options.headless)
    {
        return Engine::PlayerPreferences::InMemory();
    }
    return Engine::PlayerPreferences::Open(Engine::PlayerPreferences::DefaultFolder());
}

// The game's sound: the mixer on the sound card in a window (SDL falls back to its silent dummy driver on a
// machine without one) or on the null device headless, the sound list, and the game's own sounds. None when an
// asset is broken; its one message is in the log.
struct GameAudio
{
    std::unique_ptr<Engine::Audio::Mixer> mixer;
    std::shared_ptr<const VLAudio::AudioSoundList> soundList;
};

std::optional<GameAudio> LoadGameAudio(const Options& options)
{
    const std::filesystem::path assets(options.assets);
    Engine::Audio::MixerAsset::LoadResult mixerAsset =
        Engine::Audio::MixerAsset::LoadFile((assets / "audio" / "mixer.json").string());
    if (!mixerAsset)
    {
        return std::nullopt;
    }
    VLAudio::AudioSoundList::LoadResult soundList =
        VLAudio::AudioSoundList::LoadFile((assets / "audio" / "sounds.json").string(), options.assets);
    if (!soundList || !GameSounds::Load(options.assets).empty())
    {
        return std::nullopt;
    }
    std::unique_ptr<Engine::Audio::AudioDevice> device;
    if (!options.headless)
    {
        device = Engine::Audio::SdlAudioDevice::Open();
    }
    if (device == nullptr)
    {
        device = std::make_unique<Engine::Audio::NullAudioDevice>();
    }
    return GameAudio{
        .mixer = std::make_unique<Engine::Audio::Mixer>(mixerAsset.asset, std::move(device)),
        .soundList = std::move(soundList.list),
    };
}

// What the start-up sequence takes from the program: the store, the version, and the audio and haptics services
// (haptics: a controller's rumble in a window, the recording backend headless).
void SetStartupEnvironment(Engine::PlayerPreferences& store, const Options& options)
{
    const bool headless = options.headless;
    VLCore::Bootstrap::SetEnvironment({
        .store = &store,
        .appVersion = SCOOPS_VERSION,
        .createAudioManager = VLAudio::AudioManager::CreateForStartup,
        .addHapticsManager =
            [headless](Engine::SceneObject& object) {
                VLHaptics::HapticsManager::Settings settings;
                if (headless)
                {
                    const Engine::Clock* clock = &object.GetScene().GetClock();
                    settings.createPlatform = [clock] {
                        return std::make_unique<VLHaptics::HapticsDesktop>(
                            std::make_unique<Engine::RecordingHaptics>(clock));
                    };
                }
                return VLHaptics::HapticsManager::AddForStartup(object, std::move(settings));
            },
    });
}

// Who plays, besides a person: the built-in player (--autoplay, ending the run after its levels) or a recording
// (--replay, ending the run after its last frame); the recording of the run (--record); and, whoever plays, the
// line for every completed level on standard output.
struct Players
{
    std::optional<Engine::PointerRecording::Player> replay;
    std::unique_ptr<Engine::PointerRecording::Writer> recording;
    AutoplayDriver* driver = nullptr;
};

// In a window on a display the bot's finger is the mouse: its events go onto the platform's queue and come in
// through the window like a person's. Headless, and on the offscreen surface, they go straight to the pointers.
BotFinger::Route BotRoute(Engine::FrameLoop& loop)
{
    Engine::Window* window = loop.GetWindow();
    if (window == nullptr || window->IsOffscreen())
    {
        return {};
    }
    return [window](const Engine::PointerEvent& event) { window->InjectMouse(event); };
}

void AttachPlayers(Engine::Scene& scene, const Content::GameScene& game, const Options& options,
                   Engine::FrameLoop& loop, Players& players)
{
    Engine::SceneObject& object = scene.CreateObject("Autoplay");
    players.driver = &object.AddComponent<AutoplayDriver>(AutoplayDriver::Settings{
        .gameManager = game.gameManager,
        .levelManager = game.levelManager,
        .levelsToPlay = options.autoplay,
        .onFinished = [&loop] { loop.RequestStop(); },
    });
    if (options.autoplay > 0)
    {
        object.AddComponent<PlayerBot>(PlayerBot::Settings{
            .kind = PlayerBot::KindFromName(options.bot).value_or(BotKind::Perfect),
            .gameManager = game.gameManager,
            .levelManager = game.levelManager,
            .scooper = {.sensitivity = Content::ParlourLayout::SCOOP_SENSITIVITY},
            .route = BotRoute(loop),
        });
    }
    else if (players.replay)
    {
        scene.GetPointers().SetSource(
            [&players, &loop](Engine::Pointers& pointers)
            {
                players.replay->Feed(pointers);
                if (players.replay->AtEnd())
                {
                    loop.RequestStop();
                }
            });
    }
    if (players.recording)
    {
        scene.GetPointers().SetRecorder([&players](const std::vector<Engine::PointerEvent>& events)
                                        { players.recording->Record(events); });
    }
}

// --check-levels: loads and checks every level and topping file, and says nothing more than the one message naming
// the file and the field when something is broken.
int CheckLevels(const Options& options)
{
    Engine::Log::SetEchoToStandardError(false);
    const LevelLoader::LoadResult result = LevelLoader::LoadAssets(options.assets);
    Engine::Log::SetEchoToStandardError(true);
    if (!result)
    {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    return 0;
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
    if (options.checkLevels)
    {
        return CheckLevels(options);
    }
    if (!options.logFile.empty() && !Engine::Log::OpenFile(options.logFile))
    {
        return 1;
    }
    // A recording is read whole before anything else: a file it does not understand stops the run at once.
    std::optional<Engine::PointerRecording> replay;
    if (!options.replay.empty())
    {
        Engine::PointerRecording::LoadResult loaded = Engine::PointerRecording::LoadFile(options.replay);
        if (!loaded)
        {
            Engine::Log::Error("replay: {}", loaded.error);
            Engine::Log::CloseFile();
            return 1;
        }
        replay = std::move(loaded.recording);
    }
    // A replay without --seed plays with the seed it was recorded with.
    const std::uint64_t seed = options.seedGiven ? options.seed : (replay ? replay->header.seed : 0);
    if (replay && options.seedGiven && options.seed != replay->header.seed)
    {
        Engine::Log::Warning("replay: recorded with seed {}, played with seed {}: the run may go differently",
                             replay->header.seed, options.seed);
    }
    Engine::Random::Seed(seed);

    Engine::FrameLoop loop(LoopSettings(options));
    if (!loop.Open())
    {
        return 1;
    }
    const Engine::Vector2Int screenSize =
        loop.GetWindow() != nullptr ? loop.GetWindow()->DrawableSize() : loop.Settings().window.size;

    if (const Samples::Sample* sample = Samples::Find(options.sample); sample != nullptr)
    {
        Engine::Scene scene;
        sample->build(scene);
        const int exitCode = loop.Run(scene);
        Engine::Log::CloseFile();
        return exitCode;
    }

    // The store and the mixer outlive the scene that borrows them.
    const std::unique_ptr<Engine::PlayerPreferences> store = OpenStore(options);
    const std::optional<GameAudio> audio = LoadGameAudio(options);
    if (!audio)
    {
        // The one message naming the file and the field is on standard error and in the log already.
        Engine::Log::CloseFile();
        return 1;
    }

    LevelLoader::LoadResult levels = LevelLoader::LoadAssets(options.assets);
    if (!levels)
    {
        // The one message naming the file and the field is on standard error and in the log already.
        Engine::Log::CloseFile();
        return 1;
    }
    SetStartupEnvironment(*store, options);

    Players players;
    if (replay)
    {
        players.replay.emplace(std::move(*replay), screenSize);
    }
    if (!options.record.empty())
    {
        players.recording =
            Engine::PointerRecording::Writer::Open(options.record, {.screenSize = screenSize, .seed = seed});
        if (!players.recording)
        {
            // Its one message is in the log.
            Engine::Log::CloseFile();
            return 1;
        }
    }

    Engine::Scene scene;
    scene.System<Engine::Audio::AudioSystem>().SetMixer(audio->mixer.get());
    const Content::GameScene game = Content::BuildGameScene(scene, {
                                                                       .assetsFolder = options.assets,
                                                                       .levels = std::move(levels.levelSet),
                                                                       .mixer = audio->mixer.get(),
                                                                       .soundList = audio->soundList,
                                                                   });
    AttachPlayers(scene, game, options, loop, players);

    // Every way a run ends comes out of Run the same way: the window's close, SIGTERM or SIGINT, the last of
    // --frames, and the end of an autoplay or a replay, which call loop.RequestStop(). The loop then lets the
    // scene hear the quit, and the start-up object's quit handling saves every changed bucket and flushes the
    // store before Run returns. Focus lost or minimised pauses the scene the same way (sound muted, time frozen,
    // changed buckets saved); coming back resumes it, and only then does the sound return.
    int exitCode = loop.Run(scene);
    if (players.recording && !players.recording->Finish())
    {
        exitCode = 1;
    }
    if (players.driver != nullptr && players.driver->Stalled())
    {
        exitCode = 1;
    }
    Engine::Log::CloseFile();
    return exitCode;
}
