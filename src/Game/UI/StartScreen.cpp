#include "Game/UI/StartScreen.h"

#include "Core/SaveData/Vorlen.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Text.h"
#include "Game/Flow/GameManager.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/UI/GameScreenManager.h"

#include <cstdint>
#include <string>
#include <utility>

StartScreen::StartScreen(Settings settings)
    : m_startButton(std::move(settings.startButton)), m_tutorial(std::move(settings.tutorial)),
      m_levelNumberText(std::move(settings.levelNumberText))
{
    ExposeMethod(START_GAME_METHOD, [this] { StartGame(); });
}

void StartScreen::OnCreate()
{
    TouchArea::Input.Subscribe(this, &StartScreen::TouchAreaEvent);
    GameplayEvents::ShowTapToStart.Subscribe(this, &StartScreen::GameplayEvents_ShowTapToStart);
    m_startButton->SetActive(false);
    m_tutorial->SetActive(false);
    // The level manager stores the new count before this screen is made, so after the first completed level this
    // reads "Level 2".
    // Counted in 64 bits, so that even a damaged count at the top of the range reads as a number.
    const std::int64_t played = VLCore::Vorlen::GetInt(TOTAL_PLAYED_LEVELS_KEY, 0);
    m_levelNumberText->SetText("Level " + std::to_string(played + 1));
}

void StartScreen::OnDestroy()
{
    Screen::OnDestroy();
    TouchArea::Input.Unsubscribe(this, &StartScreen::TouchAreaEvent);
    GameplayEvents::ShowTapToStart.Unsubscribe(this, &StartScreen::GameplayEvents_ShowTapToStart);
}

void StartScreen::GameplayEvents_ShowTapToStart()
{
    m_startButton->SetActive(true);
    m_tutorial->SetActive(true);
    m_promptShown = true;
}

void StartScreen::TouchAreaEvent(TouchArea::PressType press)
{
    if (press == TouchArea::PressType::DOWN && m_promptShown && !m_gameStarted)
    {
        Engine::Log::Info("press down");
        StartGame();
    }
}

void StartScreen::StartGame()
{
    m_gameStarted = true;
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::GAME_SCREEN, false);
    GameManager::Instance()->StartPressed();
}
