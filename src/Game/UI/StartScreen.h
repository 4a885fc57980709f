// The screen shown while the customer walks in: the number of the level about to be played, the start prompt once
// the customer is ready, and the level started by the first touch anywhere on the screen (its touch area) once the
// prompt shows; presses before the prompt and after the first one are ignored. (Before the prompt the order card
// has not come up yet, and the start waits for it to move aside: a start then would never reach the scooping.)
#pragma once

#include "Engine/Scene/Object.h"
#include "Game/Input/TouchArea.h"
#include "UserInterface/Screens/Screen.h"

namespace Engine
{
class SceneObject;
namespace UI
{
class Text;
}
} // namespace Engine

class StartScreen : public VLUserInterface::Screen
{
public:
    static constexpr const char* START_GAME_METHOD = "StartGame";
    static constexpr const char* TOTAL_PLAYED_LEVELS_KEY = "total_played_levels";

    // Editor data.
    struct Settings
    {
        // The start prompt and the hint shown with it; both hidden until the customer is ready.
        Engine::Ref<Engine::SceneObject> startButton;
        Engine::Ref<Engine::SceneObject> tutorial;
        Engine::Ref<Engine::UI::Text> levelNumberText;
    };

    StartScreen() : StartScreen(Settings{}) {}
    explicit StartScreen(Settings settings);

    // The creation step subscribes to the touch areas and to ShowTapToStart, hides the prompt and its hint, and
    // writes "Level " and the number of the level about to be played; the destruction step unsubscribes.
    void OnCreate() override;
    void OnDestroy() override;

    void GameplayEvents_ShowTapToStart();
    // A DOWN press after the prompt starts the level, once; UP presses are ignored.
    void TouchAreaEvent(TouchArea::PressType press);
    // Replaces this screen with the game screen and tells the game manager. Also bindable to a button.
    void StartGame();

    bool HasGameStarted() const { return m_gameStarted; }
    Engine::SceneObject* StartButton() const { return m_startButton.Get(); }
    Engine::SceneObject* Tutorial() const { return m_tutorial.Get(); }
    Engine::UI::Text* LevelNumberText() const { return m_levelNumberText.Get(); }

private:
    Engine::Ref<Engine::SceneObject> m_startButton;
    Engine::Ref<Engine::SceneObject> m_tutorial;
    Engine::Ref<Engine::UI::Text> m_levelNumberText;
    bool m_gameStarted = false;
    // ShowTapToStart has come.
    bool m_promptShown = false;
};
