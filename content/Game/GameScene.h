// The game's one scene, as the editor would set it up: the parlour, the customers, the screens, the level and game
// managers, and the start-up object that loads the save data and then activates the game's objects in order. The
// program, the tests and the benchmarks all build this same scene.
#pragma once

#include "content/Scene/Parlour.h"

#include "Game/Levels/LevelLoader.h"

#include <memory>
#include <string>

namespace Engine
{
class Scene;
namespace Audio
{
class Mixer;
}
} // namespace Engine

namespace VLAudio
{
class AudioSoundList;
}

class GameManager;
class LevelManager;

namespace Content
{

struct GameSceneSettings
{
    // The game's data folder (patch masks are read from it). Empty: the project's own assets.
    std::string assetsFolder;
    // The levels and toppings, loaded and checked.
    LevelSet levels;
    // The sound: the mixer the audio channels play on and the sound list. No mixer: the game is silent.
    Engine::Audio::Mixer* mixer = nullptr;
    std::shared_ptr<const VLAudio::AudioSoundList> soundList;
};

struct GameScene
{
    Parlour parlour;
    GameManager* gameManager = nullptr;
    LevelManager* levelManager = nullptr;
};

// The game manager on an inactive object of its own, wired to the parlour's parts and to the customers' template.
GameManager& AddGameManager(Engine::Scene& scene, const Parlour& parlour,
                            std::shared_ptr<const Engine::Template> characterTemplate);

// Builds the game into `scene` (which becomes the current scene). The start-up sequence runs at once; the first
// level starts before the first frame. Build it once per scene.
GameScene BuildGameScene(Engine::Scene& scene, GameSceneSettings settings);

} // namespace Content
