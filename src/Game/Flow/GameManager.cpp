/*
 * Runs a level from the start screen to the customer's reaction, as a chain of animation
 * callbacks, timed routines and bus events. Each placed scoop is judged against the level's
 * colours and the toppings are judged once at the end; both add to m_penaltyCount, from which the
 * stars are worked out. m_currentBallNumber selects the ball being judged, and ResetLevel clears
 * both counters for the next round.
 */
#include "Game/Flow/GameManager.h"

#include "Core/UI/UIAnimator.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Template.h"
#include "Engine/Scene/Transform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Game/Camera/CameraController.h"
#include "Game/Characters/CharacterManager.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Scene/SceneAnimator.h"
#include "Game/Scoop/ScoopController.h"
#include "Game/Scooping/IceCreamBall.h"
#include "Game/Scooping/IceCreamBallTexture.h"
#include "Game/Scooping/Surface.h"
#include "Game/UI/GameScreenManager.h"
#include "UserInterface/Screens/ScreenManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

// --- Lifecycle -------------------------------------------------------------------------------------------------

void GameManager::Init()
{
    // OnDestroy removes these same three pairs. A handler added here needs its counterpart there,
    // or the bus keeps a pointer to a destroyed manager.
    GameplayEvents::StartToppings.Subscribe(this, &GameManager::GameplayEvents_StartToppings);
    GameplayEvents::FinishedToppings.Subscribe(this, &GameManager::GameplayEvents_FinishedToppings);
    GameplayEvents::PlaceScoop.Subscribe(this, &GameManager::GameplayEvent_PlaceScoop);
}

void GameManager::OnStart()
{
    // A manager made on demand, because code asked for the instance where the scene has none, carries no editor
    // data: it judges, but runs no level.
    if (isTemporaryInstance())
    {
        return;
    }
    // The root canvas is set before the first screen is pushed, so that the screen has a canvas to
    // go to.
    VLUserInterface::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
    GameScreenManager::PushScreen(GameScreenManager::ScreenID::START_SCREEN, false);
    GetScene().GetClock().SetTargetFrameRate(TARGET_FRAME_RATE);
    StartNextLevel();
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
        // The strict comparison keeps the lowest index on a tie. An empty list returns 0 as well,
        // so the caller needs at least one colour before using the result as an index.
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
    // One entry per palette colour, in palette order, so that an index from BestColourMatch on the
    // palette also addresses the census.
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
        // Requirements are in percent and the census in fractions: a wanted 60 becomes 0.6 before
        // the two are compared.
        const float share = colour.percentage * 0.01f;
        const float got = census[static_cast<size_t>(match)].percentage;
        // A colour wanted at 0 percent cannot be missed. For the others only the minimum counts,
        // not how close the amount is to the wanted share.
        if (share > 0.0f && got < MIN_REQUIRED_RIGHT_COLOUR)
        {
            missedAColour = true;
        }
        // The worst error goes only into the log and has no influence on the penalty.
        worstError = std::max(worstError, std::abs(got - share));
        total += got;
    }
    // The total is the part of the ball covered by wanted colours, and the rest counts as wrong.
    // If they cover 0.7, the wrong part is 0.3, which is flagged only when it exceeds
    // MAX_TOLERATED_WRONG_COLOURS.
    if (total < 1.0f - MAX_TOLERATED_WRONG_COLOURS)
    {
        includedWrongColour = true;
    }
    Engine::Log::Info("missedAColour " + FormatBool(missedAColour) + ", includedWrongColour = " +
                      FormatBool(includedWrongColour) + ", worstError = " + FormatFloat(worstError));
    // A ball costs one point at most, even when both flags are set.
    return (missedAColour || includedWrongColour) ? 1 : 0;
}

int GameManager::NumberOfStarsScored() const
{
    // Each penalty point takes one star. The floor of 1 matters beyond the score: Character looks
    // up its animations by stars - 1, which must not fall below 0.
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
    // For example, 0.00001 is formatted as 1e-05 and logged as 1E-05.
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

// --- Queries and small operations ------------------------------------------------------------------------------

void GameManager::EnableScoopMovement(bool canMove)
{
    m_scoopController->SetCanScoop(canMove);
}

float GameManager::CurrentBallSize() const
{
    return m_iceCreamBall->Size();
}

void GameManager::TakeAPictureOfTheCone()
{
    // The scene node and the canvas are hidden while the camera renders, so the picture holds only
    // what lies outside them. Both are switched on afterwards, whatever their state was before.
    m_scene->SetActive(false);
    m_canvas->SetEnabled(false);
    // The view is rendered at 512 x 731, since 512 / 0.7 is cut down to 731, and its lower 512
    // rows are kept.
    m_coneShot = CameraController::Instance()->GetRenderTexture(512, 512, 0.7f);
    m_scene->SetActive(true);
    m_canvas->SetEnabled(true);
}

// --- Level flow ------------------------------------------------------------------------------------------------

void GameManager::StartNextLevel()
{
    // The old manager goes at once, so that the new one made from the template becomes the singleton.
    Engine::SceneObject& oldManager = CharacterManager::Instance()->GetSceneObject();
    // The parent is read before the destruction, because oldManager must not be used after it.
    Engine::Transform* parent = oldManager.GetTransform().Parent();
    GetScene().Destroy(oldManager, Engine::Destruction::Now);
    m_characterTemplate->Instantiate(GetScene(), parent);
    // The customer is drawn before ResetLevel, which starts that customer's walk-in.
    CharacterManager::Instance()->CreateNewCharacter();
    ResetLevel();
}

// Called on its own, this repeats the round with the customer already chosen, since only
// StartNextLevel draws a new one.
void GameManager::ResetLevel()
{
    m_currentBallNumber = 0;
    m_penaltyCount = 0;
    // The counters are cleared before the event goes out, so its listeners do not find the last
    // round's ball number or penalties.
    GameplayEvents::SendNewLevelEvent();
    m_gameStage = GameStage::START_SCREEN;
    Surface::Instance()->CreateNewSurface();
    // The end of this walk-in calls back into ShowReferenceImage, which is how the start screen
    // gets its picture.
    CharacterManager::Instance()->WalkIn();
    m_scoopController->Reset();
    SceneAnimator::Instance()->StartScreen();
    m_iceCreamBallTexture->NewLevel();
    m_coneParent->CreateNewCone();
}

void GameManager::ShowReferenceImage()
{
    m_referenceImage->SetSprite(LevelManager::Instance()->ReferenceImageForCurrentLevel());
    m_referenceImageAnimator->GetSceneObject().SetActive(true);
    m_referenceImageAnimator->PlayAnimation(ANIM_SHOWREFERENCEIMAGE);
    // The text stays hidden during the intro; StartScoopingStage shows it once the picture has
    // been scaled down.
    m_referenceImageInstructionText->SetActive(false);
}

void GameManager::StartPressed()
{
    StartGame();
}

void GameManager::StartGame()
{
    Engine::Log::Info("StartGame");
    // The next stage hangs on this animation's finish callback, so scooping cannot begin until the
    // picture has shrunk.
    m_referenceImageAnimator->PlayAnimation(ANIM_SCALEDOWNFROMINTRO, [this] { StartScoopingStage(); });
}

void GameManager::StartScoopingStage()
{
    m_referenceImageInstructionText->SetActive(true);
    StartRoutine(StartScoopingStateRoutine());
}

Engine::Routine GameManager::StartScoopingStateRoutine()
{
    co_await Engine::WaitForSeconds(SCOOPING_CAMERA_DELAY);
    CameraController::Instance()->LookDownAtIceCream();
    // The second wait starts after the camera move has been triggered. The stage remains
    // START_SCREEN until it ends, so SCOOPING and its event come after both delays.
    co_await Engine::WaitForSeconds(SCOOPING_START_DELAY);
    m_gameStage = GameStage::SCOOPING;
    GameplayEvents::SendStartScoopingEvent();
}

void GameManager::IceCreamBallHasBeenAdded()
{
    // Ball numbers start at 0. With three balls, numbers 0 and 1 move on to the next scoop, and
    // number 2 goes to the toppings without being increased.
    if (m_currentBallNumber < LevelManager::Instance()->NumberOfBallsInCurrentLevel() - 1)
    {
        ++m_currentBallNumber;
        SceneAnimator::Instance()->ResetForNextScoop();
        return;
    }
    Engine::Log::Info("no more balls");
    SceneAnimator::Instance()->PrepareForToppings();
    GameplayEvents::SendStartToppingsEvent();
}

// The waits follow one another, so the reaction comes after the sum of all four delays. The stars
// are worked out only then, from a penalty count that already includes the toppings.
Engine::Routine GameManager::LevelEndSequence()
{
    co_await Engine::WaitForSeconds(HAND_OVER_DELAY);
    SceneAnimator::Instance()->HandConeToCustomer();
    co_await Engine::WaitForSeconds(GRAB_DELAY);
    CharacterManager::Instance()->GrabCone();
    co_await Engine::WaitForSeconds(LEVEL_COMPLETE_DELAY);
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::LEVEL_COMPLETE, false);
    co_await Engine::WaitForSeconds(REACTION_DELAY);
    CharacterManager::Instance()->PlayReaction(NumberOfStarsScored());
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
    // Added before the end sequence starts, so that the reaction reflects the toppings too.
    m_penaltyCount += LevelManager::Instance()->ToppingsPenalty();
    m_gameStage = GameStage::POST_TOPPINGS;
    m_referenceImageAnimator->PlayAnimation(ANIM_OUTRO);
    StartRoutine(LevelEndSequence());
}
