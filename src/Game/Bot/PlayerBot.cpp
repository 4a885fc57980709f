/*
 * Plays the game by feeding the scene's pointers: Feed runs before each frame's clock step,
 * carries on a press already begun, and otherwise picks a step by the current screen and the
 * game's stage. A step waits by returning early and looks again next frame, and when its button
 * can be reached it starts a press that later frames hold and let go. The finger, the running
 * press and one thinking pause are shared by all the steps, so a step needs the finger up before
 * it starts a press. A tap on the start screen raises the attempt number; ball and topping state
 * is stamped with that number and counts as stale once it differs.
 */
#include "Game/Bot/PlayerBot.h"

#include "Core/SaveData/Vorlen.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Base/Log.h"
#include "Engine/Input/Pointers.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Rectangle.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Flow/GameManager.h"
#include "Game/Input/TouchArea.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Scoop/ScoopController.h"
#include "Game/Scooping/IceCreamBall.h"
#include "Game/Scooping/Surface.h"
#include "Game/UI/GameScreen.h"
#include "Game/UI/StartScreen.h"
#include "Game/UI/ToppingButton.h"
#include "UserInterface/Screens/ScreenManager.h"

#include <algorithm>
#include <array>

using Engine::Vector2;

namespace
{

// The name is a view, so an entry must point at text that outlives it, as the literals in the
// table below do.
struct KindName
{
    BotKind kind;
    std::string_view name;
};

// Both lookups read this one table. The size is written out, so a new kind needs the 4 raised as
// well as its own row; a kind without a row is reported by NameOf as "perfect".
constexpr std::array<KindName, 4> KIND_NAMES{{
    {BotKind::Perfect, "perfect"},
    {BotKind::WrongColour, "wrong-colour"},
    {BotKind::SkipToppings, "skip-toppings"},
    {BotKind::Undo, "undo"},
}};

// A button is in when its state has scaled it up to (nearly) its full size.
constexpr float BUTTON_IN_SCALE = 0.9f;
// The frame time assumed before the clock has run a frame.
constexpr float FALLBACK_FRAME_SECONDS = 1.0f / 60.0f;

// Shares are listed in palette order as whole per cents, so {0.5, 0.25, 0.25} reads "50% 25% 25%".
// Each is rounded by itself, and the printed numbers need not add up to 100. An empty list gives
// an empty text.
std::string ShareList(const std::vector<float>& shares)
{
    std::string text;
    for (const float share : shares)
    {
        text += fmt::format("{}{:.0f}%", text.empty() ? "" : " ", share * 100.0f);
    }
    return text;
}

// Only membership counts: where the topping stands in the level's list, or whether it is there
// twice, makes no difference.
bool IsWanted(const Level& level, const ToppingRef& topping)
{
    return std::find(level.requiredToppings.begin(), level.requiredToppings.end(), topping) !=
           level.requiredToppings.end();
}

} // namespace

// --- Kinds ------------------------------------------------------------------------------------------------------

std::optional<BotKind> PlayerBot::KindFromName(std::string_view name)
{
    // The match is exact, upper and lower case included. An unknown name gives no kind rather than
    // a default, which leaves the choice to the caller.
    for (const KindName& entry : KIND_NAMES)
    {
        if (entry.name == name)
        {
            return entry.kind;
        }
    }
    return std::nullopt;
}

std::string_view PlayerBot::NameOf(BotKind kind)
{
    for (const KindName& entry : KIND_NAMES)
    {
        if (entry.kind == kind)
        {
            return entry.name;
        }
    }
    return "perfect";
}

// --- Lifecycle --------------------------------------------------------------------------------------------------

PlayerBot::PlayerBot(Settings settings) : m_settings(std::move(settings))
{
    // Reads the member, not the parameter: the parameter has been moved from by now.
    m_finger.SetRoute(m_settings.route);
}

void PlayerBot::OnCreate()
{
    // The source captures this object, so it must not outlive it; OnDestroy takes it out again
    // under the same condition. With the setting off, a source set by someone else is left alone
    // in both places.
    if (m_settings.driveScenePointers)
    {
        GetScene().GetPointers().SetSource([this](Engine::Pointers& pointers) { Feed(pointers); });
    }
}

void PlayerBot::OnDestroy()
{
    if (m_settings.driveScenePointers)
    {
        GetScene().GetPointers().SetSource({});
    }
}

float PlayerBot::DeltaTime() const
{
    // The source runs before the frame's clock step: the last frame's time is the best guess for this one, and
    // headless frames are all alike.
    const float dt = GetScene().GetClock().DeltaTime();
    // A zero step would leave presses and pauses standing still, so one sixtieth of a second is
    // used instead.
    return dt > 0.0f ? dt : FALLBACK_FRAME_SECONDS;
}

// Counts the shared pause down and tells whether to go on waiting. The frame that uses the pause
// up still waits: with 0.02 s left and frames of 0.016 s, two calls return true and the third
// false. Each call takes time off, so a path through the frame should ask only once, and a check
// placed before it in a condition holds the countdown back.
bool PlayerBot::Thinking(float dt)
{
    if (m_thinking > 0.0f)
    {
        m_thinking -= dt;
        return true;
    }
    return false;
}

// --- The frame --------------------------------------------------------------------------------------------------

void PlayerBot::Feed(Engine::Pointers& pointers)
{
    const float dt = DeltaTime();
    // A press owns the finger until it lets go, even if the screen changes meanwhile. The steps
    // below must not run during it, as several begin by releasing the finger.
    if (m_press.active)
    {
        StepPress(pointers, dt);
        return;
    }
    GameManager* game = m_settings.gameManager.Get();
    // The steps called from here use the game manager and level manager without checking them
    // again, so this test has to stay ahead of them.
    if (game == nullptr || m_settings.levelManager.IsNone() || !VLUserInterface::ScreenManager::Instance())
    {
        return;
    }
    VLUserInterface::Screen* screen = VLUserInterface::ScreenManager::Instance()->GetCurrentScreen();
    if (auto* start = dynamic_cast<StartScreen*>(screen); start != nullptr)
    {
        // A cut may still be under way when the start screen comes up; it is dropped before the
        // finger is needed for the tap.
        m_scooper.Abort(pointers, m_finger);
        StepStartScreen(pointers, *start);
        return;
    }
    auto* gameScreen = dynamic_cast<GameScreen*>(screen);
    if (gameScreen == nullptr)
    {
        // The level-complete screen, or a screen in between: nothing to press.
        m_finger.Release(pointers);
        return;
    }
    switch (game->GetGameStage())
    {
    case GameManager::GameStage::SCOOPING:
        // Unlike the other stages, scooping does not release the finger first: a cut keeps it down
        // over many frames.
        StepScooping(pointers, *gameScreen, dt);
        break;
    case GameManager::GameStage::TOPPINGS:
        StepToppings(pointers, *gameScreen, dt);
        break;
    case GameManager::GameStage::START_SCREEN:
    case GameManager::GameStage::POST_TOPPINGS:
        m_finger.Release(pointers);
        break;
    }
}

// Only records the press; StepPress puts the finger down, which is why callers run it straight
// afterwards in the same frame. When `release` is given it alone decides when to let go, and
// `seconds` is not read.
void PlayerBot::StartPress(Vector2 point, float seconds, float pauseAfter, std::function<bool(float)> release)
{
    m_press = {.active = true,
               .point = point,
               .seconds = seconds,
               .pauseAfter = pauseAfter,
               .held = 0.0f,
               .release = std::move(release)};
}

void PlayerBot::StepPress(Engine::Pointers& pointers, float dt)
{
    // The call that puts the finger down adds no held time, so even the shortest press spans two
    // calls. At 1/60 s a frame, a press of 0.04 s goes down in one call and lets go in the third
    // after it (0.017, 0.033, 0.05). A finger already down would skip the press at the new point,
    // hence the need for it to be up.
    if (!m_finger.IsDown())
    {
        m_finger.Press(pointers, m_press.point);
        return;
    }
    m_press.held += dt;
    const bool letGo = m_press.release ? m_press.release(m_press.held) : m_press.held >= m_press.seconds;
    if (letGo)
    {
        m_finger.Release(pointers);
        m_press.active = false;
        // The pause runs from the release, not from the start of the press.
        m_thinking = m_press.pauseAfter;
    }
}

// --- Looking at the screen --------------------------------------------------------------------------------------

bool PlayerBot::IsFreeSpot(Vector2 pixel) const
{
    const Engine::UI::EventSystem* events = Engine::UI::EventSystem::Of(GetScene());
    // Without an event system no interface object can be found under the pixel, so the spot counts
    // as free.
    return events == nullptr || events->ObjectAt(pixel) == nullptr;
}

// An empty result means "not now": callers return and try again on a later frame, which covers
// hidden, off-screen and covered buttons alike.
std::optional<Vector2> PlayerBot::PressPointOf(Engine::SceneObject& object) const
{
    if (!object.IsActiveInHierarchy())
    {
        return std::nullopt;
    }
    const auto* rectangle = object.GetComponent<Engine::UI::Rectangle>();
    const Engine::UI::EventSystem* events = Engine::UI::EventSystem::Of(GetScene());
    if (rectangle == nullptr || events == nullptr)
    {
        return std::nullopt;
    }
    const Engine::Rect rect = rectangle->PixelRect();
    const Vector2 screen(GetScene().GetPointers().ScreenSize());
    const Vector2 centre = rect.Centre();
    // The far edges are excluded: on a screen 1080 wide, a centre at x = 1080 is already outside.
    // A button partly off the screen still passes while its centre is on it.
    if (rect.width <= 0.0f || rect.height <= 0.0f || centre.x < 0.0f || centre.y < 0.0f || centre.x >= screen.x ||
        centre.y >= screen.y)
    {
        return std::nullopt;
    }
    // The press must reach this object's receivers and nothing drawn over it.
    Engine::SceneObject* hit = Engine::UI::EventSystem::ReceiverObjectFor(events->ObjectAt(centre));
    // What lies under the point is first resolved to the object that receives the press, and that
    // must be the very object passed in; a receiving child or parent does not count.
    if (hit != &object)
    {
        return std::nullopt;
    }
    return centre;
}

namespace
{
// The state's name alone is not enough, since it already holds while the button is still scaling
// up; the scale tells when it has arrived. Only the x scale is read, and a button that is not
// interactable is out whatever its size.
bool AnimatedButtonIn(Engine::AnimationController* animator, Engine::UI::Button* button)
{
    if (animator == nullptr || button == nullptr || !button->IsInteractable())
    {
        return false;
    }
    const std::string& state = animator->CurrentStateName();
    if (state != GameScreen::ANIM_INTRO && state != GameScreen::ANIM_DONEFTUE)
    {
        return false;
    }
    return animator->GetTransform().LocalScale().x >= BUTTON_IN_SCALE;
}
} // namespace

// True also guarantees that the done animator exists, which StepToppings relies on when it fetches
// the animator again without a check.
bool PlayerBot::DoneButtonIn(GameScreen& screen) const
{
    Engine::AnimationController* animator = screen.DoneButtonAnimator();
    return animator != nullptr &&
           AnimatedButtonIn(animator, animator->GetSceneObject().GetComponentInChildren<Engine::UI::Button>());
}

bool PlayerBot::UndoButtonIn(GameScreen& screen) const
{
    Engine::AnimationController* animator = screen.UndoButtonAnimator();
    return animator != nullptr &&
           AnimatedButtonIn(animator, animator->GetSceneObject().GetComponentInChildren<Engine::UI::Button>());
}

std::optional<Vector2> PlayerBot::StartScreenSpot(const Engine::Vector2Int& screenSize) const
{
    const Engine::UI::EventSystem* events = Engine::UI::EventSystem::Of(GetScene());
    if (events == nullptr)
    {
        return std::nullopt;
    }
    // The middle of the screen first, then the points of a coarse grid: the first that reaches a touch area (and
    // not the settings button or anything else over it).
    const Vector2 size(screenSize);
    // The grid leaves out the screen's edges: five columns at sixths of the width and seven rows
    // at eighths of the height. On 600 by 800 the tries run (300, 400), then (100, 100), (200,
    // 100) and so on, row by row.
    std::vector<Vector2> spots{size * 0.5f};
    for (int row = 1; row < 8; ++row)
    {
        for (int column = 1; column < 6; ++column)
        {
            spots.push_back({size.x * static_cast<float>(column) / 6.0f, size.y * static_cast<float>(row) / 8.0f});
        }
    }
    for (const Vector2& spot : spots)
    {
        Engine::SceneObject* hit = Engine::UI::EventSystem::ReceiverObjectFor(events->ObjectAt(spot));
        if (hit != nullptr && hit->GetComponent<TouchArea>() != nullptr)
        {
            return spot;
        }
    }
    return std::nullopt;
}

// --- The start screen -------------------------------------------------------------------------------------------

void PlayerBot::StepStartScreen(Engine::Pointers& pointers, StartScreen& screen)
{
    m_finger.Release(pointers);
    // One tap per screen object: the game may take some frames to start after it, and those must
    // not bring a second tap or raise the attempt again.
    if (screen.HasGameStarted() || m_tappedStartScreen.Get() == &screen)
    {
        return;
    }
    // A person waits for the customer to be ready: the prompt shows.
    Engine::SceneObject* prompt = screen.StartButton();
    if (prompt == nullptr || !prompt->IsActiveInHierarchy())
    {
        // Set anew every frame while the prompt is hidden, so the full pause starts when it shows.
        m_thinking = m_settings.thinkSeconds;
        return;
    }
    if (Thinking(DeltaTime()))
    {
        return;
    }
    const std::optional<Vector2> spot = StartScreenSpot(pointers.ScreenSize());
    if (!spot)
    {
        return;
    }
    // Raised only once a spot is found, so a frame without one uses up no attempt. The new number
    // makes the next ball and topping plans start afresh, even if the ball number is the same as
    // before.
    m_tappedStartScreen = &screen;
    ++m_attempt;
    StartPress(*spot, m_settings.tapSeconds, m_settings.thinkSeconds);
    StepPress(pointers, DeltaTime());
}

// --- Scooping ---------------------------------------------------------------------------------------------------

std::vector<PlayerBot::Intent> PlayerBot::WrongIntents(int ballNumber, const std::vector<Engine::Colour>& palette) const
{
    // The result is in order of preference, as BeginBall takes the first intent whose plan meets
    // its target. For four colours with 0 and 2 allowed and needed, it holds all of 1, all of 3,
    // then one each for 0 and 2 alone, the larger share first.
    const LevelManager& levels = *m_settings.levelManager;
    const OrderPlanner::Target order = OrderPlanner::OrderTarget(levels.GetRequiredColoursForBall(ballNumber), palette);
    const int count = static_cast<int>(palette.size());
    std::vector<Intent> intents;
    // All of a colour the order does not want: the wanted ones then make up nothing.
    for (int colour = 0; colour < count; ++colour)
    {
        if (!order.allowed[static_cast<size_t>(colour)])
        {
            intents.push_back({OrderPlanner::SingleColourTarget(colour, count),
                               fmt::format("all of colour {}, which the order does not want", colour)});
        }
    }
    // One wanted colour alone leaves the other wanted ones out.
    const std::vector<int> needed = order.NeededColours();
    // With a single needed colour, that colour alone would simply be the order, so it cannot serve
    // as a miss. If every palette colour is allowed as well, the list stays empty.
    if (needed.size() >= 2)
    {
        for (const int colour : needed)
        {
            intents.push_back({OrderPlanner::SingleColourTarget(colour, count),
                               fmt::format("colour {} alone, without the other wanted colours", colour)});
        }
    }
    return intents;
}

// Plans a cut and hands it to the scooper. It runs for each new ball, and again for the same ball
// when a finished cut has not turned it.
void PlayerBot::BeginBall(int ballNumber)
{
    GameManager& game = *m_settings.gameManager;
    const LevelManager& levels = *m_settings.levelManager;
    const std::vector<Engine::Colour>& palette = levels.GetAvailableColours();
    // The scooper needs the game's scoop, ball and surface, so it is built at the first ball
    // instead of in the constructor, then kept for later balls and attempts.
    if (!m_scooperReady)
    {
        m_scooper = BallScooper({.scoopController = game.m_scoopController,
                                 .iceCreamBall = game.m_iceCreamBall,
                                 .iceCreamBallTexture = game.m_iceCreamBallTexture,
                                 .surface = Surface::Instance()},
                                m_settings.scooper);
        m_scooperReady = true;
    }
    std::vector<Intent> intents;
    // Only the first ball is made wrong; later ones follow the order. Ball numbers count from 0
    // here, while the log adds 1.
    if (m_settings.kind == BotKind::WrongColour && ballNumber == 0)
    {
        intents = WrongIntents(ballNumber, palette);
        if (intents.empty())
        {
            Engine::Log::Warning("autoplay: level index {} ball 1 cannot miss its order: its tub holds only the one "
                                 "wanted colour, so every pixel counts as wanted; it is made as ordered",
                                 levels.LevelNumber());
        }
    }
    if (intents.empty())
    {
        intents.push_back(
            {OrderPlanner::OrderTarget(levels.GetRequiredColoursForBall(ballNumber), palette), "the order"});
    }
    // The first way that can be planned to pass; failing all, the last one tried.
    const std::shared_ptr<Engine::Texture>& flavours = levels.SurfaceFlavourTextureForCurrentLevel();
    // Points into `intents`, which must not change from here on. The list has at least one entry
    // by now, so the pointer is set before the log reads it.
    const Intent* chosen = nullptr;
    for (const Intent& intent : intents)
    {
        chosen = &intent;
        // Every Begin replaces the scooper's plan, so stopping at the first that passes leaves the
        // scooper holding exactly the chosen one.
        m_scooper.Begin(intent.target, flavours, palette);
        if (m_scooper.GetPlan().meetsTarget)
        {
            break;
        }
    }
    const OrderPlanner::Plan& plan = m_scooper.GetPlan();
    std::string over;
    for (const int colour : plan.colourOrder)
    {
        over += fmt::format("{}{}", over.empty() ? "" : " then ", colour);
    }
    Engine::Log::Info("autoplay: level index {} ball {}: aiming at {}; the cut runs over colour {}, predicted {}{}",
                      levels.LevelNumber(), ballNumber + 1, chosen->why, over.empty() ? "none" : over,
                      ShareList(plan.prediction.sharesAtRelease), plan.meetsTarget ? "" : " (short of the target)");
    // Attempt and number together identify the ball. Clearing the two flags lets a repeated cut be
    // measured and its done button pressed again.
    m_ballAttempt = m_attempt;
    m_ballNumber = ballNumber;
    m_ballMeasured = false;
    m_donePressed = false;
}

void PlayerBot::StepScooping(Engine::Pointers& pointers, GameScreen& screen, float dt)
{
    GameManager& game = *m_settings.gameManager;
    ScoopController* scoop = game.m_scoopController.Get();
    IceCreamBall* ball = game.m_iceCreamBall.Get();
    if (scoop == nullptr || ball == nullptr)
    {
        return;
    }
    const int ballNumber = game.m_currentBallNumber;
    // The number alone would not do: the first ball of a new attempt has the same number as the
    // first ball of the last one.
    const bool sameBall = m_ballAttempt == m_attempt && m_ballNumber == ballNumber;
    if (!sameBall)
    {
        // A new ball: the hand starts once the scoop is free (the choreography has brought it back).
        m_finger.Release(pointers);
        // Thinking comes last on purpose: the pause runs down only once the scoop is free and no
        // finished ball is left, so the hand hesitates after the choreography and not during it.
        if (scoop->ScoopBlockerCount() != 0 || ball->BallIsReady() || Thinking(dt))
        {
            return;
        }
        BeginBall(ballNumber);
    }
    // A ball just begun falls through to here, so its first step happens in the same frame.
    if (!m_scooper.IsDone())
    {
        m_scooper.Step(pointers, m_finger, dt, [this](Vector2 pixel) { return IsFreeSpot(pixel); });
        if (m_scooper.IsDone())
        {
            m_thinking = m_settings.thinkSeconds;
        }
        return;
    }
    // This branch also serves the undo bot: if the undo leaves the ball not ready, the finished
    // scooper leads here and the ball is cut again.
    if (!ball->BallIsReady())
    {
        // The cut ended before the ball turned (its path ran out over dug ice cream): a new cut from here.
        if (Thinking(dt) || scoop->ScoopBlockerCount() != 0)
        {
            return;
        }
        Engine::Log::Info("autoplay: level index {} ball {} has not turned yet; scooping on",
                          m_settings.levelManager->LevelNumber(), ballNumber + 1);
        BeginBall(ballNumber);
        return;
    }
    if (!m_ballMeasured)
    {
        // Measured once per cut. The shares go to the log only; what is pressed next does not
        // depend on them.
        m_ballMeasured = true;
        const LevelManager& levels = *m_settings.levelManager;
        const std::vector<float> shares = m_scooper.MeasureBall(levels.GetAvailableColours());
        Engine::Log::Info("autoplay: level index {} ball {} came out {}", levels.LevelNumber(), ballNumber + 1,
                          ShareList(shares));
    }
    if (m_donePressed || Thinking(dt))
    {
        return;
    }
    // The undo bot's one undo of the level, on its first ball, once both buttons are in.
    const int played = VLCore::Vorlen::GetInt("total_played_levels", 0);
    // The count of played levels at the last undo is remembered, so the ball made again after the
    // undo goes on to done, and another undo waits until that count has changed.
    if (m_settings.kind == BotKind::Undo && ballNumber == 0 && m_playedAtLastUndo != played)
    {
        Engine::AnimationController* undo = screen.UndoButtonAnimator();
        Engine::UI::Button* undoButton =
            undo != nullptr ? undo->GetSceneObject().GetComponentInChildren<Engine::UI::Button>() : nullptr;
        if (!DoneButtonIn(screen) || !UndoButtonIn(screen) || undoButton == nullptr)
        {
            return;
        }
        if (const std::optional<Vector2> point = PressPointOf(undoButton->GetSceneObject()); point)
        {
            // Noted only when the button can really be pressed; while it is covered, the undo
            // stays due.
            m_playedAtLastUndo = played;
            Engine::Log::Info("autoplay: undo on level index {} ball 1", m_settings.levelManager->LevelNumber());
            StartPress(*point, m_settings.tapSeconds, m_settings.thinkSeconds);
            StepPress(pointers, dt);
        }
        // Returns even without a press, so that done cannot be pressed ahead of the undo.
        return;
    }
    Engine::AnimationController* done = screen.DoneButtonAnimator();
    if (done == nullptr || !DoneButtonIn(screen))
    {
        return;
    }
    if (const std::optional<Vector2> point = PressPointOf(done->GetSceneObject()); point)
    {
        m_donePressed = true;
        StartPress(*point, m_settings.tapSeconds, m_settings.thinkSeconds);
        StepPress(pointers, dt);
    }
}

// --- Toppings ---------------------------------------------------------------------------------------------------

void PlayerBot::PlanToppings()
{
    m_toppingsAttempt = m_attempt;
    m_toppingActions.clear();
    m_nextToppingAction = 0;
    m_skipTapsDone = 0;
    m_toppingsDonePressed = false;
    // The list of actions stays empty for this bot, which sends StepToppings straight on to the
    // done button and the short taps.
    if (m_settings.kind == BotKind::SkipToppings)
    {
        return;
    }
    const LevelManager& levels = *m_settings.levelManager;
    const Level& level = levels.CurrentLevel();
    const std::vector<ToppingRef>& offered = levels.GetOfferedToppings();
    // The index doubles as the button's number, so empty entries are passed over but still
    // counted: with offers A, none, C and only C wanted, the action is for button 2.
    for (size_t n = 0; n < offered.size(); ++n)
    {
        if (offered[n] != nullptr && IsWanted(level, offered[n]))
        {
            m_toppingActions.push_back({.buttonNumber = static_cast<int>(n),
                                        .oneShot = offered[n]->sauceType == ToppingTypes::ToppingType::ONE_SHOT});
        }
    }
}

void PlayerBot::StepToppings(Engine::Pointers& pointers, GameScreen& screen, float dt)
{
    m_finger.Release(pointers);
    // Planned once per attempt, on the stage's first frame; the progress counters then carry over
    // from frame to frame.
    if (m_toppingsAttempt != m_attempt)
    {
        PlanToppings();
    }
    if (m_toppingsDonePressed)
    {
        return;
    }
    Engine::SceneObject* parent = screen.ToppingButtonsParent();
    if (parent == nullptr || !parent->IsActiveInHierarchy())
    {
        // While the tray is hidden the pause is topped up, and taking the larger value keeps a
        // longer one that is already running.
        m_thinking = std::max(m_thinking, m_settings.thinkSeconds);
        return;
    }
    // The tray rises into place first.
    if (const auto* rise = parent->GetComponent<Engine::AnimationController>();
        rise != nullptr && rise->NormalisedTime() < 1.0f)
    {
        return;
    }
    if (Thinking(dt))
    {
        return;
    }
    const LevelManager& levels = *m_settings.levelManager;
    const std::vector<ToppingRef>& offered = levels.GetOfferedToppings();
    // Buttons are looked up by number each time instead of being kept. Skipping inactive ones and
    // those being destroyed keeps an outgoing button from standing in for a live one with the same
    // number.
    const auto buttonFor = [&](int number) -> ToppingButton*
    {
        for (Engine::Transform* child : parent->GetTransform().Children())
        {
            auto* button = child->GetSceneObject().GetComponent<ToppingButton>();
            if (button != nullptr && button->ButtonNumber() == number &&
                child->GetSceneObject().IsActiveInHierarchy() && !child->GetSceneObject().IsBeingDestroyed())
            {
                return button;
            }
        }
        return nullptr;
    };

    // The wanted toppings, one after the other.
    while (m_nextToppingAction < m_toppingActions.size())
    {
        ToppingAction& action = m_toppingActions[m_nextToppingAction];
        ToppingButton* button = buttonFor(action.buttonNumber);
        const std::optional<Vector2> point = button != nullptr ? PressPointOf(button->GetSceneObject()) : std::nullopt;
        // A button that cannot be reached is waited for, not skipped, so the toppings keep their
        // order.
        if (!point)
        {
            return;
        }
        ++m_nextToppingAction;
        if (action.oneShot)
        {
            StartPress(*point, m_settings.tapSeconds, m_settings.thinkSeconds);
        }
        else
        {
            const ToppingRef topping = offered[static_cast<size_t>(action.buttonNumber)];
            const Settings& settings = m_settings;
            // The test runs in later frames, after this call has ended, so topping and settings
            // are captured by value.
            StartPress(*point, settings.holdSeconds, settings.thinkSeconds,
                       [topping, settings](float held)
                       {
                           // The upper limit comes first, so the finger lifts even if nothing
                           // pours. With a hold of 2 s, a wanted pour of 1.5 s and a limit of 6 s,
                           // a pour reading 1.0 at 2 s keeps the finger down until it reads 1.5,
                           // or until 6 s.
                           if (held >= settings.longestHoldSeconds)
                           {
                               return true;
                           }
                           ConeParent* cone = ConeParent::Instance();
                           const float poured = cone != nullptr ? cone->HowLongWasToppingPouredFor(topping) : 0.0f;
                           return held >= settings.holdSeconds && poured >= settings.wantedPourSeconds;
                       });
        }
        StepPress(pointers, dt);
        return;
    }

    // Reached only when all planned toppings have had their press.
    if (DoneButtonIn(screen))
    {
        Engine::AnimationController* done = screen.DoneButtonAnimator();
        if (const std::optional<Vector2> point = PressPointOf(done->GetSceneObject()); point)
        {
            m_toppingsDonePressed = true;
            StartPress(*point, m_settings.tapSeconds, m_settings.thinkSeconds);
            StepPress(pointers, dt);
        }
        return;
    }

    // The held times are enough: done is on its way in.
    if (screen.AreToppingsReady())
    {
        return;
    }
    // Done is not back yet (nothing wanted was held long enough, or the skip-toppings bot): short taps on sauce
    // and sprinkles buttons, each let go long before its bottle has swung in, until the held times add up.
    std::vector<int> pourable;
    for (size_t n = 0; n < offered.size(); ++n)
    {
        if (offered[n] != nullptr && offered[n]->sauceType != ToppingTypes::ToppingType::ONE_SHOT)
        {
            pourable.push_back(static_cast<int>(n));
        }
    }
    // Also guards the remainder below, which is undefined for a size of zero.
    if (pourable.empty())
    {
        return;
    }
    // Goes round the buttons in turn: with 0, 2 and 3 pourable, successive taps fall on 0, 2, 3,
    // 0, 2. The counter moves on only when a tap starts, so a covered button is tried again.
    const int number = pourable[static_cast<size_t>(m_skipTapsDone) % pourable.size()];
    ToppingButton* button = buttonFor(number);
    const std::optional<Vector2> point = button != nullptr ? PressPointOf(button->GetSceneObject()) : std::nullopt;
    if (!point)
    {
        return;
    }
    ++m_skipTapsDone;
    StartPress(*point, m_settings.skipTapSeconds, m_settings.skipPauseSeconds);
    StepPress(pointers, dt);
}
