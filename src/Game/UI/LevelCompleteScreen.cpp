/*
 * Shows the earned stars on creation, then waits to be told to leave the level. Both the
 * ShowComparisonPopup event and the end of a pop-up star animation lead to PopupStarsAnimFinished,
 * which does the actual hand-over to the next level. The star count is read from the game manager
 * each time it is needed, so no copy is kept here.
 */
#include "Game/UI/LevelCompleteScreen.h"

#include "Core/UI/UIAnimator.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Camera/CameraController.h"
#include "Game/Flow/GameManager.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Levels/LevelManager.h"
#include "Game/UI/GameScreenManager.h"

#include <utility>

LevelCompleteScreen::LevelCompleteScreen(Settings settings)
    : m_comparisonPopup(std::move(settings.comparisonPopup)), m_animator(std::move(settings.animator)),
      m_popUpAnimator(std::move(settings.popUpAnimator)), m_playerImage(std::move(settings.playerImage))
{
    ExposeMethod(POPUP_INTRO_FINISHED_METHOD, [this] { PopupIntroFinished(); });
    ExposeMethod(RESET_GAME_METHOD, [this] { ResetGame(); });
}

void LevelCompleteScreen::OnCreate()
{
    GameplayEvents::ShowComparisonPopup.Subscribe(this, &LevelCompleteScreen::GameplayEvents_ShowComparisonPopup);
    const int stars = GameManager::Instance()->NumberOfStarsScored();
    // The star count is always 1 to 3; the test only guards the table.
    if (stars >= 1 && stars <= static_cast<int>(m_starAnims.size()))
    {
        // The table starts at one star, hence the shift: 3 stars play entry 2,
        // "LevelComplete-3Stars".
        m_animator->PlayAnimation(m_starAnims[static_cast<size_t>(stars - 1)]);
    }
}

void LevelCompleteScreen::OnDestroy()
{
    Screen::OnDestroy();
    // Must name the same object and method as the Subscribe in OnCreate, or the event would still
    // hold this screen after its destruction.
    GameplayEvents::ShowComparisonPopup.Unsubscribe(this, &LevelCompleteScreen::GameplayEvents_ShowComparisonPopup);
}

void LevelCompleteScreen::GameplayEvents_ShowComparisonPopup()
{
    PopupStarsAnimFinished();
}

void LevelCompleteScreen::PopupStarsAnimFinished()
{
    // The new count is stored before the start screen is made, so that it shows the level about to start.
    LevelManager::Instance()->AdvanceToNextLevel();
    // From here on this screen has been replaced, so the remaining steps go through singletons and
    // touch no member.
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN, false);
    CameraController::Instance()->PullBackForStartScreen();
    GameManager::Instance()->StartNextLevel();
}

void LevelCompleteScreen::PopupIntroFinished()
{
    const int stars = GameManager::Instance()->NumberOfStarsScored();
    if (stars >= 1 && stars <= static_cast<int>(m_popupStarAnims.size()))
    {
        // The level ends only when the animation reports its end; a count outside 1 to 3 plays
        // nothing and so never gets there from here.
        m_popUpAnimator->PlayAnimation(m_popupStarAnims[static_cast<size_t>(stars - 1)],
                                       [this] { PopupStarsAnimFinished(); });
    }
}

void LevelCompleteScreen::ResetGame()
{
    // Unlike PopupStarsAnimFinished, this neither advances the level manager nor starts the next
    // level.
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN, false);
}
