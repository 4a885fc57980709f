/*
 * Runs the in-game controls from gameplay events. BallIsReady rebuilds the topping buttons and
 * zeroes their timers, and StartToppings brings up the tray after a delay. A press or release
 * passes through StartTopping or StopTopping to the cone, while OnFrame adds up held time until it
 * sends ToppingsAreReady, whose handler brings done and undo back. One index ties this together:
 * m_pressedTopping selects both the offered topping and its timer, and is -1 when nothing is held.
 */
#include "Game/UI/GameScreen.h"

#include "Core/SaveData/Vorlen.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Base/Errors.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Template.h"
#include "Game/Camera/CameraController.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Flow/GameManager.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Levels/LevelManager.h"
#include "Game/UI/GameScreenManager.h"
#include "Game/UI/ToppingButton.h"

#include <numeric>
#include <utility>

using ToppingType = ToppingTypes::ToppingType;

GameScreen::GameScreen() : GameScreen(Settings{}) {}

GameScreen::GameScreen(Settings settings)
    : m_doneButtonAnimator(std::move(settings.doneButtonAnimator)),
      m_undoButtonAnimator(std::move(settings.undoButtonAnimator)),
      m_toppingButtonsParent(std::move(settings.toppingButtonsParent)),
      m_toppingButtonsTray(std::move(settings.toppingButtonsTray)),
      m_toppingButtonTemplate(std::move(settings.toppingButtonTemplate)),
      m_getAMixToolTip(std::move(settings.getAMixToolTip)), m_toolTipLevel(settings.toolTipLevel),
      m_infinityTutorial(std::move(settings.infinityTutorial))
{
    ExposeMethod(ON_DONE_PRESSED_METHOD, [this] { OnDonePressed(); });
    ExposeMethod(ON_UNDO_PRESSED_METHOD, [this] { OnUndoPressed(); });
}

// --- Lifecycle -------------------------------------------------------------------------------------------------

void GameScreen::OnCreate()
{
    // Every subscription here has its counterpart in OnDestroy; a handler added to one list
    // belongs in the other too.
    GameplayEvents::BallIsReady.Subscribe(this, &GameScreen::GameplayEvents_BallIsReady);
    GameplayEvents::ResetScoop.Subscribe(this, &GameScreen::GameplayEvents_ResetScoop);
    GameplayEvents::StartToppings.Subscribe(this, &GameScreen::GameplayEvents_StartToppings);
    GameplayEvents::ToppingsAreReady.Subscribe(this, &GameScreen::GameplayEvents_ToppingsAreReady);
    GameplayEvents::FinishedToppings.Subscribe(this, &GameScreen::GameplayEvents_FinishedToppings);
    GameplayEvents::StartScooping.Subscribe(this, &GameScreen::GameplayEvents_StartScooping);
    GameplayEvents::PlaceScoop.Subscribe(this, &GameScreen::GameplayEvents_PlaceScoop);
    ShowToppingButtons(false);
    m_getAMixToolTip->SetActive(false);
}

void GameScreen::OnDestroy()
{
    Screen::OnDestroy();
    GameplayEvents::BallIsReady.Unsubscribe(this, &GameScreen::GameplayEvents_BallIsReady);
    GameplayEvents::ResetScoop.Unsubscribe(this, &GameScreen::GameplayEvents_ResetScoop);
    GameplayEvents::StartToppings.Unsubscribe(this, &GameScreen::GameplayEvents_StartToppings);
    GameplayEvents::ToppingsAreReady.Unsubscribe(this, &GameScreen::GameplayEvents_ToppingsAreReady);
    GameplayEvents::FinishedToppings.Unsubscribe(this, &GameScreen::GameplayEvents_FinishedToppings);
    GameplayEvents::StartScooping.Unsubscribe(this, &GameScreen::GameplayEvents_StartScooping);
    GameplayEvents::PlaceScoop.Unsubscribe(this, &GameScreen::GameplayEvents_PlaceScoop);
}

void GameScreen::OnFrame()
{
    // Without timers (no ball has been made on this screen yet) there is nothing to count.
    if (m_pressedTopping < 0 || m_toppingTimers.empty())
    {
        return;
    }
    // A one-shot counts as fully applied from its press; a held sauce or shaker counts its held time, the
    // bottle's swing-in included.
    float& timer = m_toppingTimers.at(static_cast<size_t>(m_pressedTopping));
    if (m_pressedToppingType == ToppingType::ONE_SHOT)
    {
        // Assigned rather than added, so holding on does not raise it. The 1.0 meets the done
        // button's threshold by itself, so the event can go out in this same frame.
        timer = 1.0f;
    }
    else
    {
        timer += GetScene().GetClock().DeltaTime();
    }
    // The sum counts, not any single topping: 0.4 s on one button and 0.7 s on another make 1.1,
    // which is enough.
    const float held = std::accumulate(m_toppingTimers.begin(), m_toppingTimers.end(), 0.0f);
    // The flag limits this to one event per set of buttons; GenerateToppingButtons clears it
    // together with the timers.
    if (held >= REQUIRED_TOPPINGS_FOR_DONE_BUTTON_TO_APPEAR && !m_toppingsAreReady)
    {
        GameplayEvents::SendToppingsAreReadyEvent();
        m_toppingsAreReady = true;
    }
}

// --- Buttons ---------------------------------------------------------------------------------------------------

void GameScreen::OnDonePressed()
{
    // Played before the event is sent, because the FinishedToppings handler plays "Outro" on this
    // same button; "Static" must not come after that and replace it.
    PlayDone(ANIM_STATIC);
    if (GameManager::Instance()->GetGameStage() == GameManager::GameStage::TOPPINGS)
    {
        GameplayEvents::SendFinishedToppingsEvent();
    }
    else
    {
        GameplayEvents::SendPlaceScoopEvent();
    }
}

void GameScreen::OnUndoPressed()
{
    // Comes ahead of ResetLevel because the release looks its topping up in the offered list and
    // is passed to the current cone.
    LetGoOfHeldTopping();
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN, false);
    CameraController::Instance()->PullBackForStartScreen();
    GameManager::Instance()->ResetLevel();
}

void GameScreen::StartTopping(int buttonNumber)
{
    const ToppingRef& topping = LevelManager::Instance()->GetOfferedToppings().at(static_cast<size_t>(buttonNumber));
    m_pressedToppingType = topping->sauceType;
    if (m_pressedToppingType == ToppingType::ONE_SHOT)
    {
        ConeParent::Instance()->AddOneShotTopping(topping);
    }
    else
    {
        ConeParent::Instance()->StartPouringTopping(topping);
    }
    // Only one button is tracked: a second press during a hold takes over here, and from then on
    // only its timer grows.
    m_pressedTopping = buttonNumber;
}

void GameScreen::StopTopping(int buttonNumber)
{
    const ToppingRef& topping = LevelManager::Instance()->GetOfferedToppings().at(static_cast<size_t>(buttonNumber));
    // A one-shot was placed whole at its press, so its release has no pour to end and only clears
    // the held state.
    if (topping->sauceType != ToppingType::ONE_SHOT)
    {
        ConeParent::Instance()->StopPouringTopping(topping);
    }
    m_pressedTopping = -1;
    m_pressedToppingType = ToppingType::NONE;
}

void GameScreen::LetGoOfHeldTopping()
{
    // Index 0 is a real button, so only negative values mean that nothing is held; calling this
    // then does nothing.
    if (m_pressedTopping >= 0)
    {
        StopTopping(m_pressedTopping);
    }
}

// --- Topping buttons -------------------------------------------------------------------------------------------

void GameScreen::ShowToppingButtons(bool show)
{
    m_toppingButtonsParent->SetActive(show);
    m_toppingButtonsTray->SetActive(show);
}

void GameScreen::GenerateToppingButtons()
{
    Engine::Transform& parent = m_toppingButtonsParent->GetTransform();
    // Walks from the last child down, so the indices still to visit stay valid even if destroying
    // a child removes it from the parent at once.
    for (int i = parent.ChildCount() - 1; i >= 0; --i)
    {
        GetScene().Destroy(parent.GetChild(i).GetSceneObject());
    }
    const std::vector<ToppingRef>& offered = LevelManager::Instance()->GetOfferedToppings();
    for (size_t n = 0; n < offered.size(); ++n)
    {
        Engine::SceneObject& button = m_toppingButtonTemplate->Instantiate(GetScene(), &parent);
        ToppingButton* toppingButton = button.GetComponent<ToppingButton>();
        if (toppingButton == nullptr)
        {
            throw Engine::NullReferenceError("GameScreen: the topping button template has no ToppingButton");
        }
        // The number given here is what StartTopping and StopTopping expect back, so buttons,
        // offered toppings and timers must share one order.
        toppingButton->Init(this, offered[n]->iconImage, static_cast<int>(n));
    }
    // One zeroed timer per offered topping, which the checked lookup in OnFrame relies on. Seconds
    // held on the previous set of buttons are dropped.
    m_toppingTimers.assign(offered.size(), 0.0f);
    m_toppingsAreReady = false;
}

Engine::Routine GameScreen::ShowToppingButtonsAfterADelay()
{
    co_await Engine::WaitForSeconds(TOPPING_BUTTONS_DELAY);
    // Only shows the parent and tray; the buttons themselves are built by the BallIsReady handler.
    ShowToppingButtons(true);
}

// --- Hints -----------------------------------------------------------------------------------------------------

int GameScreen::TotalPlayedLevels()
{
    // A save without this key reads as 0 completed levels, which turns the first-time hints on.
    return VLCore::Vorlen::GetInt(TOTAL_PLAYED_LEVELS_KEY, 0);
}

void GameScreen::TryEnableGetAMixToolTip(bool enable)
{
    // With a tip level of 4, a player with 4 completed levels passes and sees the tip on level 4;
    // with 5 completed, replaying that level leaves it alone.
    if (TotalPlayedLevels() > m_toolTipLevel)
    {
        return;
    }
    if (LevelManager::Instance()->LevelNumber() == m_toolTipLevel)
    {
        m_getAMixToolTip->SetActive(enable);
    }
}

void GameScreen::BringInDoneAndUndo()
{
    PlayDone(TotalPlayedLevels() > 1 ? ANIM_INTRO : ANIM_DONEFTUE);
    PlayUndo(ANIM_INTRO);
}

void GameScreen::PlayDone(const char* state)
{
    m_doneButtonAnimator->Play(state, 0, 0.0f);
}

void GameScreen::PlayUndo(const char* state)
{
    m_undoButtonAnimator->Play(state, 0, 0.0f);
}

// --- Bus handlers ----------------------------------------------------------------------------------------------

void GameScreen::GameplayEvents_BallIsReady()
{
    GenerateToppingButtons();
    if (TotalPlayedLevels() > 1)
    {
        PlayDone(ANIM_INTRO);
    }
    else
    {
        PlayDone(ANIM_DONEFTUE);
        // The StartScooping handler shows this loop only at 0 completed levels, a case that lands
        // in this branch, so the other branch has nothing to hide.
        m_infinityTutorial->SetActive(false);
    }
    PlayUndo(ANIM_INTRO);
}

void GameScreen::GameplayEvents_ToppingsAreReady()
{
    BringInDoneAndUndo();
}

void GameScreen::GameplayEvents_ResetScoop()
{
    PlayDone(ANIM_OUTRO);
    PlayUndo(ANIM_OUTRO);
}

void GameScreen::GameplayEvents_StartToppings()
{
    StartRoutine(ShowToppingButtonsAfterADelay());
}

void GameScreen::GameplayEvents_FinishedToppings()
{
    // Ends the pour before the tray is hidden, rather than waiting for the button's own release.
    LetGoOfHeldTopping();
    ShowToppingButtons(false);
    PlayDone(ANIM_OUTRO);
    PlayUndo(ANIM_OUTRO);
}

void GameScreen::GameplayEvents_StartScooping()
{
    TryEnableGetAMixToolTip(true);
    // Narrower than the done button's test: with 1 completed level the loop stays away while
    // "DoneFTUE" still plays.
    if (TotalPlayedLevels() == 0)
    {
        m_infinityTutorial->SetActive(true);
    }
}

void GameScreen::GameplayEvents_PlaceScoop()
{
    // The level checks apply to hiding as well, so on levels other than the tip's this changes
    // nothing.
    TryEnableGetAMixToolTip(false);
}
