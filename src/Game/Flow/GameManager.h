// Runs the game as an endless sequence of levels: knows which ball is being made, in which stage the level is and
// how many penalties it has collected, and judges every placed ball and the toppings. The customer's verdict is
// 3 stars less one per penalty, never below one.
//
// Judging a ball: the ball's flavour pixels are counted by nearest palette colour; the ball passes when every
// wanted colour makes up at least a tenth of it and the wanted colours together at least nine tenths. How close
// each share is to the order does not count; the largest deviation is only written to the log.
#pragma once

#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Base/Maths.h"
#include "Engine/Scene/Object.h"

#include <cstdint>
#include <string>
#include <vector>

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

    // Editor data.
    // Seconds of scooping before the scoop controller shows the done button.
    float m_howLongBeforeTheBakeButtonAppears = 2.0f;
    // The ball painter whose flavour pixels the judging counts.
    Engine::Ref<IceCreamBallTexture> m_iceCreamBallTexture;
    Engine::Ref<ScoopController> m_scoopController;

    // The level's state. The level flow sets the ball number and the stage and zeroes the penalties when a level
    // starts; the judging adds the penalties.
    std::int32_t m_currentBallNumber = 0;
    GameStage m_gameStage = GameStage::START_SCREEN;
    std::int32_t m_penaltyCount = 0;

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
    float SlowMotionRatio() const { return 1.0f; }
    // Lets the scoop move (true) or freezes it (false), through the scoop controller's blocks.
    void EnableScoopMovement(bool canMove);

    // --- Level flow ---------------------------------------------------------------------------------------------
    // Called by the scene animator when the place-scoop animation ends.
    void IceCreamBallHasBeenAdded();

    // --- Bus handlers -------------------------------------------------------------------------------------------
    void GameplayEvent_PlaceScoop();
    void GameplayEvents_StartToppings();
    void GameplayEvents_FinishedToppings();

    // The base's destruction step, then the three handlers are unsubscribed.
    void OnDestroy() override;

    // "True" or "False", and a float in its shortest form that reads back as the same float ("0.35", "1E-05"), as
    // the game's log lines write them.
    static std::string FormatBool(bool value);
    static std::string FormatFloat(float value);

protected:
    // Subscribes the three bus handlers.
    void Init() override;
};
