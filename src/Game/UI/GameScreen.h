// The screen shown while the player makes the ice cream: the done button that places the finished ball or ends the
// toppings, the undo button that restarts the level, the tray of topping buttons, and the first-time hints (the
// scooping loop, the done button's first-time state, the mixing tip). It follows the gameplay events to know when
// each of them comes and goes.
//
// The done and undo buttons are played through their own animation controllers, each state from its start. A press
// of done plays "Static", whose clip makes the button unusable until the next "Intro" or "DoneFTUE" (the template's
// clips drive the button's "interactable" field), so one ball is never placed twice.
#pragma once

#include "Engine/Routines/Routine.h"
#include "Engine/Scene/Object.h"
#include "Game/Toppings/ToppingTypes.h"
#include "UserInterface/Screens/Screen.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine
{
class AnimationController;
class SceneObject;
class Template;
} // namespace Engine

class GameScreen : public VLUserInterface::Screen
{
public:
    static constexpr const char* ANIM_INTRO = "Intro";
    static constexpr const char* ANIM_DONEFTUE = "DoneFTUE";
    static constexpr const char* ANIM_OUTRO = "Outro";
    static constexpr const char* ANIM_STATIC = "Static";
    // Held seconds, summed over all topping buttons, after which the done button comes back in the toppings stage.
    static constexpr float REQUIRED_TOPPINGS_FOR_DONE_BUTTON_TO_APPEAR = 1.0f;
    // Seconds between the start of the toppings stage and the tray coming up (the camera moves there meanwhile).
    static constexpr float TOPPING_BUTTONS_DELAY = 1.0f;
    // The number of completed levels, read afresh each time a hint is decided.
    static constexpr const char* TOTAL_PLAYED_LEVELS_KEY = "total_played_levels";
    // The method names under which the template binds the done and undo buttons.
    static constexpr const char* ON_DONE_PRESSED_METHOD = "OnDonePressed";
    static constexpr const char* ON_UNDO_PRESSED_METHOD = "OnUndoPressed";

    // Editor data.
    struct Settings
    {
        // The done button's controller with "Intro", "DoneFTUE", "Outro" and "Static"; the undo button's with
        // "Intro" and "Outro".
        Engine::Ref<Engine::AnimationController> doneButtonAnimator;
        Engine::Ref<Engine::AnimationController> undoButtonAnimator;
        // Where the topping buttons are made, and the tray drawn behind them.
        Engine::Ref<Engine::SceneObject> toppingButtonsParent;
        Engine::Ref<Engine::SceneObject> toppingButtonsTray;
        // One ToppingButton.
        std::shared_ptr<const Engine::Template> toppingButtonTemplate;
        Engine::Ref<Engine::SceneObject> getAMixToolTip;
        // The level index at which the mixing tip is shown.
        std::int32_t toolTipLevel = 4;
        Engine::Ref<Engine::SceneObject> infinityTutorial;
    };

    GameScreen();
    explicit GameScreen(Settings settings);

    // The creation step subscribes the seven bus handlers and hides the tray and the mixing tip; the destruction
    // step unsubscribes them.
    void OnCreate() override;
    void OnDestroy() override;
    // Counts how long the held topping button has been held, and sends ToppingsAreReady once the held times add up.
    void OnFrame() override;

    // Bound to the buttons in the template.
    void OnDonePressed();
    void OnUndoPressed();

    // Called by a topping button when it is pressed and released; `buttonNumber` is an index of the current
    // level's offered toppings (another is the runtime's out-of-range error).
    void StartTopping(int buttonNumber);
    void StopTopping(int buttonNumber);

    void ShowToppingButtons(bool show);
    // Rebuilds the topping buttons (still hidden) for the current level's offered toppings, and zeroes the timers.
    void GenerateToppingButtons();
    // Shows or hides the mixing tip, on the tip's level while it is played for the first time.
    void TryEnableGetAMixToolTip(bool enable);

    // Bus handlers.
    void GameplayEvents_BallIsReady();
    void GameplayEvents_ResetScoop();
    void GameplayEvents_StartToppings();
    void GameplayEvents_ToppingsAreReady();
    void GameplayEvents_FinishedToppings();
    void GameplayEvents_StartScooping();
    void GameplayEvents_PlaceScoop();

    // What it is doing, for code and tests that look in.
    const std::vector<float>& ToppingTimers() const { return m_toppingTimers; }
    int PressedTopping() const { return m_pressedTopping; }
    ToppingTypes::ToppingType PressedToppingType() const { return m_pressedToppingType; }
    bool AreToppingsReady() const { return m_toppingsAreReady; }
    Engine::AnimationController* DoneButtonAnimator() const { return m_doneButtonAnimator.Get(); }
    Engine::AnimationController* UndoButtonAnimator() const { return m_undoButtonAnimator.Get(); }
    Engine::SceneObject* ToppingButtonsParent() const { return m_toppingButtonsParent.Get(); }
    Engine::SceneObject* ToppingButtonsTray() const { return m_toppingButtonsTray.Get(); }
    Engine::SceneObject* GetAMixToolTip() const { return m_getAMixToolTip.Get(); }
    Engine::SceneObject* InfinityTutorial() const { return m_infinityTutorial.Get(); }
    std::int32_t ToolTipLevel() const { return m_toolTipLevel; }

private:
    static int TotalPlayedLevels();
    // "Intro" from the third level on, the first-time "DoneFTUE" on the first two.
    void BringInDoneAndUndo();
    void PlayDone(const char* state);
    void PlayUndo(const char* state);
    // A topping button held while the tray goes (another finger pressed done or undo) is let go first, so that
    // its pour stops.
    void LetGoOfHeldTopping();
    Engine::Routine ShowToppingButtonsAfterADelay();

    Engine::Ref<Engine::AnimationController> m_doneButtonAnimator;
    Engine::Ref<Engine::AnimationController> m_undoButtonAnimator;
    Engine::Ref<Engine::SceneObject> m_toppingButtonsParent;
    Engine::Ref<Engine::SceneObject> m_toppingButtonsTray;
    std::shared_ptr<const Engine::Template> m_toppingButtonTemplate;
    Engine::Ref<Engine::SceneObject> m_getAMixToolTip;
    std::int32_t m_toolTipLevel = 4;
    Engine::Ref<Engine::SceneObject> m_infinityTutorial;
    std::vector<float> m_toppingTimers;
    std::int32_t m_pressedTopping = -1;
    ToppingTypes::ToppingType m_pressedToppingType = ToppingTypes::ToppingType::NONE;
    bool m_toppingsAreReady = false;
};
