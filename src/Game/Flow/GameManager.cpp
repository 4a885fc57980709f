#include "Game/Flow/GameManager.h"

#include "Engine/Base/Log.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Scoop/ScoopController.h"
#include "Game/Scooping/IceCreamBallTexture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

// --- Lifecycle -------------------------------------------------------------------------------------------------

void GameManager::Init()
{
    GameplayEvents::StartToppings.Subscribe(this, &GameManager::GameplayEvents_StartToppings);
    GameplayEvents::FinishedToppings.Subscribe(this, &GameManager::GameplayEvents_FinishedToppings);
    GameplayEvents::PlaceScoop.Subscribe(this, &GameManager::GameplayEvent_PlaceScoop);
}

void GameManager::OnDestroy()
{
    SceneSingleton::OnDestroy();
    GameplayEvents::StartToppings.Unsubscribe(this, &GameManager::GameplayEvents_StartToppings);
    GameplayEvents::FinishedToppings.Unsubscribe(this, &GameManager::GameplayEvents_FinishedToppings);
    GameplayEvents::PlaceScoop.Unsubscribe(this, &GameManager::GameplayEvent_PlaceScoop);
}

// --- Judging ---------------------------------------------------------------------------------------------------

int GameManager::BestColourMatch(const Engine::Colour& a, const std::vector<Engine::Colour>& colours)
{
    int best = 0;
    float smallest = std::numeric_limits<float>::max();
    for (size_t i = 0; i < colours.size(); ++i)
    {
        const float distance = Engine::Maths::ColourDistanceSquared(a, colours[i]);
        if (distance < smallest)
        {
            best = static_cast<int>(i);
            smallest = distance;
        }
    }
    return best;
}

int GameManager::CalculatePenaltyForBall()
{
    const LevelManager& levels = *LevelManager::Instance();
    const std::vector<Engine::Colour>& palette = levels.GetAvailableColours();
    std::vector<IceCreamBallTexture::ColourPercentage> census;
    census.reserve(palette.size());
    for (const Engine::Colour& colour : palette)
    {
        census.emplace_back(colour);
    }
    m_iceCreamBallTexture->CountUpColours(census);

    const std::vector<BallRequirement::BallColour>& wanted = levels.GetRequiredColoursForBall(m_currentBallNumber);
    bool missedAColour = false;
    bool includedWrongColour = false;
    float worstError = 0.0f;
    float total = 0.0f;
    for (const BallRequirement::BallColour& colour : wanted)
    {
        const int match = BestColourMatch(colour.color, palette);
        const float share = colour.percentage * 0.01f;
        const float got = census[static_cast<size_t>(match)].percentage;
        if (share > 0.0f && got < MIN_REQUIRED_RIGHT_COLOUR)
        {
            missedAColour = true;
        }
        worstError = std::max(worstError, std::abs(got - share));
        total += got;
    }
    if (total < 1.0f - MAX_TOLERATED_WRONG_COLOURS)
    {
        includedWrongColour = true;
    }
    Engine::Log::Info("missedAColour " + FormatBool(missedAColour) + ", includedWrongColour = " +
                      FormatBool(includedWrongColour) + ", worstError = " + FormatFloat(worstError));
    return (missedAColour || includedWrongColour) ? 1 : 0;
}

int GameManager::NumberOfStarsScored() const
{
    return std::max(1, MAX_STARS - m_penaltyCount);
}

std::string GameManager::FormatBool(bool value)
{
    return value ? "True" : "False";
}

std::string GameManager::FormatFloat(float value)
{
    // fmt writes the shortest digits that read back as the same float; the log's exponent is a capital E.
    std::string text = fmt::format("{}", value);
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

// --- Queries and small operations ------------------------------------------------------------------------------

void GameManager::EnableScoopMovement(bool canMove)
{
    m_scoopController->SetCanScoop(canMove);
}

// --- Level flow ------------------------------------------------------------------------------------------------
// The road of a level (starting a level, the scooping-stage routine, the next ball or the toppings stage, the
// level's timed end with the customer's reaction) joins here with the level flow.

void GameManager::IceCreamBallHasBeenAdded()
{
    // LEVEL FLOW: the next ball or the toppings stage follows here, with the level flow.
}

// --- Bus handlers ----------------------------------------------------------------------------------------------

void GameManager::GameplayEvent_PlaceScoop()
{
    // Judged before the ball number moves on.
    m_penaltyCount += CalculatePenaltyForBall();
}

void GameManager::GameplayEvents_StartToppings()
{
    m_gameStage = GameStage::TOPPINGS;
}

void GameManager::GameplayEvents_FinishedToppings()
{
    m_penaltyCount += LevelManager::Instance()->ToppingsPenalty();
    m_gameStage = GameStage::POST_TOPPINGS;
    // LEVEL FLOW: the reference panel's "Outro" and the timed LevelEndSequence start here, with the level flow.
}
