// The built-in player of --autoplay: plays level after level through pointer 0, the finger a person uses. At the
// start of every frame (as the scene's pointer source) it looks at what the screen shows (which screen is up, the
// start prompt, whether the done and undo buttons are in and pressable, where the topping buttons are) and at the
// game's state (the stage, the ball being made, the current level's order and flavour map, where the scoop is and
// what the ball has done), and queues this frame's press, move or release. It taps the start screen once the
// prompt shows, scoops every ball (BallScooper), presses done once the ball is ready, holds the wanted topping
// buttons and taps a wanted one-shot, presses done again, and waits for the next level. It never calls the
// game's operations: every effect goes through the screen's buttons, the touch areas and the scoop, as a press
// does.
//
// Kinds: `perfect` aims at three stars; `wrong-colour` makes the first ball of every level miss its order (all of
// a colour the order does not want, or else one wanted colour only); `skip-toppings` taps sauce and sprinkle
// buttons only briefly, each let go before its bottle has swung in, until done comes back, so nothing flows;
// `undo` presses undo once on the first ball of every level and then plays the level perfectly. Every choice
// follows from the game's state alone (it draws nothing from the game's random generator), so a run is decided by
// the seed and the data.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Object.h"
#include "Game/Bot/BallScooper.h"
#include "Game/Bot/BotFinger.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class Pointers;
class SceneObject;
} // namespace Engine

namespace VLUserInterface
{
class Screen;
}

class GameManager;
class GameScreen;
class LevelManager;
class StartScreen;

enum class BotKind
{
    Perfect,
    WrongColour,
    SkipToppings,
    Undo,
};

class PlayerBot : public Engine::Component
{
public:
    // The names of the kinds on the command line.
    static std::optional<BotKind> KindFromName(std::string_view name);
    static std::string_view NameOf(BotKind kind);

    struct Settings
    {
        BotKind kind = BotKind::Perfect;
        Engine::Ref<GameManager> gameManager;
        Engine::Ref<LevelManager> levelManager;
        BallScooper::Settings scooper;
        // A person's pause before each press, in seconds of game time.
        float thinkSeconds = 0.3f;
        // How long a tap holds the finger down.
        float tapSeconds = 0.06f;
        // A wanted sauce or sprinkles button is held this long at least (the bottle swings in first), and then
        // until its pour has lasted `wantedPourSeconds`, but never longer than `longestHoldSeconds`.
        float holdSeconds = 1.5f;
        float wantedPourSeconds = 0.75f;
        float longestHoldSeconds = 3.0f;
        // The skip-toppings taps: far shorter than the bottle's swing, and the pause between two.
        float skipTapSeconds = 0.15f;
        float skipPauseSeconds = 0.12f;
        // Makes the bot the scene's pointer source while it exists.
        bool driveScenePointers = true;
        // Where the finger's events go; none: queued on the scene's pointers.
        BotFinger::Route route;
    };

    PlayerBot() = default;
    explicit PlayerBot(Settings settings);

    void OnCreate() override;
    void OnDestroy() override;

    // One frame's decision, at the start of the frame: queues pointer 0's events on `pointers`.
    void Feed(Engine::Pointers& pointers);

    BotKind Kind() const { return m_settings.kind; }

private:
    // A press held at one point until `release` says so (or for `seconds` when there is none).
    struct Press
    {
        bool active = false;
        Engine::Vector2 point{0.0f};
        float seconds = 0.0f;
        // The pause after the release.
        float pauseAfter = 0.0f;
        float held = 0.0f;
        std::function<bool(float held)> release;
    };
    // One topping button's part in the toppings stage.
    struct ToppingAction
    {
        int buttonNumber = 0;
        bool oneShot = false;
        bool done = false;
    };

    float DeltaTime() const;
    bool Thinking(float dt);
    void StartPress(Engine::Vector2 point, float seconds, float pauseAfter, std::function<bool(float)> release = {});
    void StepPress(Engine::Pointers& pointers, float dt);

    void StepStartScreen(Engine::Pointers& pointers, StartScreen& screen);
    void StepScooping(Engine::Pointers& pointers, GameScreen& screen, float dt);
    void StepToppings(Engine::Pointers& pointers, GameScreen& screen, float dt);
    // What a ball is made for, and how the log says it.
    struct Intent
    {
        OrderPlanner::Target target;
        std::string why;
    };
    void BeginBall(int ballNumber);
    // The ways a ball can miss its order, best first; none when every ball passes (a tub of one wanted flavour).
    std::vector<Intent> WrongIntents(int ballNumber, const std::vector<Engine::Colour>& palette) const;
    void PlanToppings();

    // Where on the screen a press reaches `object` (its rectangle's middle, checked against what takes presses
    // there), if it is fully in view and takes presses now.
    std::optional<Engine::Vector2> PressPointOf(Engine::SceneObject& object) const;
    // A button is in when it is pressable and its state has popped it in.
    bool DoneButtonIn(GameScreen& screen) const;
    bool UndoButtonIn(GameScreen& screen) const;
    // A press at `pixel` reaches nothing but what lies behind the interface (the scoop).
    bool IsFreeSpot(Engine::Vector2 pixel) const;
    std::optional<Engine::Vector2> StartScreenSpot(const Engine::Vector2Int& screenSize) const;

    Settings m_settings;
    BotFinger m_finger;
    Press m_press;
    BallScooper m_scooper;
    bool m_scooperReady = false;
    float m_thinking = 0.0f;

    // The level being played, counted by the presses that start it (an undo starts it again).
    int m_attempt = 0;
    Engine::Ref<VLUserInterface::Screen> m_tappedStartScreen;
    int m_playedAtLastUndo = -1;
    // The ball the hand is on, as (attempt, ball number); -1 when none.
    int m_ballAttempt = -1;
    int m_ballNumber = -1;
    bool m_ballMeasured = false;
    bool m_donePressed = false;
    // The toppings stage of the current attempt.
    int m_toppingsAttempt = -1;
    std::vector<ToppingAction> m_toppingActions;
    size_t m_nextToppingAction = 0;
    int m_skipTapsDone = 0;
    bool m_toppingsDonePressed = false;
};
