// Runs the game as an endless sequence of levels: starts each level with a customer, moves it from stage to stage
// on the gameplay events, judges every placed ball and the toppings, and runs the timed end of the level in which
// the cone is handed over and the customer reacts. The customer's verdict is 3 stars less one per penalty, never
// below one.
//
// Judging a ball: the ball's flavour pixels are counted by nearest palette colour; the ball passes when every
// wanted colour makes up at least a tenth of it and the wanted colours together at least nine tenths. How close
// each share is to the order does not count; the largest deviation is only written to the log.
#pragma once

#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Base/Maths.h"
#include "Engine/Routines/Routine.h"
#include "Engine/Scene/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{
class SceneObject;
class Template;
class Texture;
namespace UI
{
class Canvas;
class Image;
} // namespace UI
} // namespace Engine

namespace VLCore
{
class UIAnimator;
}

class ConeParent;
class IceCreamBall;
class IceCreamBallTexture;
class ScoopController;

class GameManager : public VLCore::SceneSingleton<GameManager>
{
public:
    enum class GameStage : std::int32_t
    {
        START_SCREEN = 0,
        SCOOPING = 1,
        TOPPINGS = 2,
        POST_TOPPINGS = 3,
    };

    static constexpr int MAX_STARS = 3;
    // The smallest share (0..1) that a wanted colour must reach in the ball.
    static constexpr float MIN_REQUIRED_RIGHT_COLOUR = 0.1f;
    // The largest share of the ball that may be of other colours: the wanted colours together need 1 - this.
    static constexpr float MAX_TOLERATED_WRONG_COLOURS = 0.1f;

    static constexpr const char* ANIM_SHOWREFERENCEIMAGE = "ShowReferenceImage";
    static constexpr const char* ANIM_SCALEDOWNFROMINTRO = "ScaleDownFromIntro";
    static constexpr const char* ANIM_OUTRO = "Outro";
    static constexpr int TARGET_FRAME_RATE = 60;
    // The timed steps of a level, in seconds of game time.
    static constexpr float SCOOPING_CAMERA_DELAY = 0.2f;
    static constexpr float SCOOPING_START_DELAY = 1.0f;
    static constexpr float HAND_OVER_DELAY = 0.5f;
    static constexpr float GRAB_DELAY = 0.3f;
    static constexpr float LEVEL_COMPLETE_DELAY = 1.5f;
    static constexpr float REACTION_DELAY = 1.2f;

    // Editor data.
    // The root canvas the screens go under.
    Engine::Ref<Engine::UI::Canvas> m_canvas;
    // Seconds of scooping before the scoop controller shows the done button.
    float m_howLongBeforeTheBakeButtonAppears = 2.0f;
    Engine::Ref<IceCreamBall> m_iceCreamBall;
    // The ball painter whose flavour pixels the judging counts.
    Engine::Ref<IceCreamBallTexture> m_iceCreamBallTexture;
    // The reference-picture panel with "ShowReferenceImage", "ScaleDownFromIntro" and "Outro", the instruction
    // text beside it, and the image that shows the level's picture.
    Engine::Ref<VLCore::UIAnimator> m_referenceImageAnimator;
    Engine::Ref<Engine::SceneObject> m_referenceImageInstructionText;
    Engine::Ref<Engine::UI::Image> m_referenceImage;
    Engine::Ref<ScoopController> m_scoopController;
    Engine::Ref<ConeParent> m_coneParent;
    // The scenery, hidden while the cone picture is taken.
    Engine::Ref<Engine::SceneObject> m_scene;
    // The customer manager's template: a CharacterManager with its customers.
    std::shared_ptr<const Engine::Template> m_characterTemplate;

    // The level's state. The level flow sets the ball number and the stage and zeroes the penalties when a level
    // starts; the judging adds the penalties.
    std::int32_t m_currentBallNumber = 0;
    GameStage m_gameStage = GameStage::START_SCREEN;
    std::int32_t m_penaltyCount = 0;
    // The last picture of the cone.
    std::shared_ptr<Engine::Texture> m_coneShot;

    // --- Judging ------------------------------------------------------------------------------------------------
    // The index of the colour nearest to `a` (squared distance of r, g and b); ties keep the lower index, an empty
    // list gives 0.
    static int BestColourMatch(const Engine::Colour& a, const std::vector<Engine::Colour>& colours);
    // 0 or 1: the verdict on the ball being made (m_currentBallNumber of the current level). Writes
    // "missedAColour ..., includedWrongColour = ..., worstError = ..." to the log.
    int CalculatePenaltyForBall();
    // 1 to MAX_STARS, for the penalties collected so far.
    int NumberOfStarsScored() const;

    // --- Queries and small operations ---------------------------------------------------------------------------
    GameStage GetGameStage() const { return m_gameStage; }
    float HowLongBeforeTheBakeButtonAppears() const { return m_howLongBeforeTheBakeButtonAppears; }
    float CurrentBallSize() const;
    float SlowMotionRatio() const { return 1.0f; }
    // Lets the scoop move (true) or freezes it (false), through the scoop controller's blocks.
    void EnableScoopMovement(bool canMove);

    // Hides the scenery and the UI, takes a 512 x 512 picture of the cone from the game camera, and shows them
    // again. Reached from editor bindings only.
    void TakeAPictureOfTheCone();
    const std::shared_ptr<Engine::Texture>& PlayerImage() const { return m_coneShot; }

    // --- Level flow ---------------------------------------------------------------------------------------------
    // The level the level manager holds as current, with a new customer.
    void StartNextLevel();
    // The current level again, with the same customer.
    void ResetLevel();
    // Called by the start screen.
    void StartPressed();
    void StartGame();
    // Called by the customer when it has walked in.
    void ShowReferenceImage();
    void StartScoopingStage();
    // Called by the scene animator when the place-scoop animation ends: the next ball, or the toppings stage.
    void IceCreamBallHasBeenAdded();

    // --- Bus handlers -------------------------------------------------------------------------------------------
    void GameplayEvent_PlaceScoop();
    void GameplayEvents_StartToppings();
    void GameplayEvents_FinishedToppings();

    // Before the first frame: the screens' canvas, the start screen, 60 frames per second, the first level. A
    // manager made on demand (no editor data) skips this.
    void OnStart() override;
    // The base's destruction step, then the three handlers are unsubscribed.
    void OnDestroy() override;

    // "True" or "False", and a float in its shortest form that reads back as the same float ("0.35", "1E-05"), as
    // the game's log lines write them.
    static std::string FormatBool(bool value);
    static std::string FormatFloat(float value);

protected:
    // Subscribes the three bus handlers.
    void Init() override;

private:
    Engine::Routine StartScoopingStateRoutine();
    Engine::Routine LevelEndSequence();
};
