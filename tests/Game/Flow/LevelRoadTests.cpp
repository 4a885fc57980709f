// The road of a level through the whole game scene as the program builds it (the parlour, the customers, the
// screens, the managers and the start-up sequence over an in-memory store), headless: the start screen and the
// customer's walk-in, the start, the scooping stage, ball after ball, the toppings, the hand-over with the stars,
// the walk-off and the next level; and undo, which replays the level with the same customer.
#include "content/Game/GameScene.h"

#include "Audio/AudioManager.h"
#include "Core/SaveData/Vorlen.h"
#include "Core/Singletons/SceneSingleton.h"
#include "Core/Startup/Bootstrap.h"
#include "Engine/Base/Log.h"
#include "Engine/Platform/PlayerPreferences.h"
#include "Engine/Platform/RecordingHaptics.h"
#include "Engine/Scene/Scene.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterManager.h"
#include "Game/Flow/GameManager.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Levels/LevelLoader.h"
#include "Game/Levels/LevelManager.h"
#include "Game/UI/GameScreen.h"
#include "Game/UI/LevelCompleteScreen.h"
#include "Game/UI/StartScreen.h"
#include "Haptics/HapticsDesktop.h"
#include "Haptics/HapticsManager.h"
#include "UserInterface/Screens/ScreenManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{

using Stage = GameManager::GameStage;

// Counts how often a gameplay event is sent while it lives.
class EventCounter
{
public:
    explicit EventCounter(GameplayEvents::Event& event) : m_event(event)
    {
        // Subscribed with the same object and method that the destructor passes, since the bus
        // finds a handler to remove by comparing both.
        m_event.Subscribe(this, &EventCounter::Count);
    }
    ~EventCounter() { m_event.Unsubscribe(this, &EventCounter::Count); }
    // The bus knows the counter by its address; a copy would not be subscribed and its count would
    // stand still.
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;

    void Count() { ++m_count; }
    int Value() const { return m_count; }

private:
    GameplayEvents::Event& m_event;
    int m_count = 0;
};

class LevelRoad : public testing::Test
{
protected:
    void SetUp() override
    {
        // The singleton registry outlives a single test, so it is emptied before this test's scene
        // fills it and again in TearDown.
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        m_store = Engine::PlayerPreferences::InMemory();
        // Set before the scene is built, since the start-up sequence takes its services from here.
        // The store is passed as a plain pointer and stays owned by the fixture.
        VLCore::Bootstrap::SetEnvironment({
            .store = m_store.get(),
            .createAudioManager = VLAudio::AudioManager::CreateForStartup,
            .addHapticsManager =
                [](Engine::SceneObject& object)
            {
                // The inner factory captures a pointer to the clock and not the object reference,
                // which would dangle if the factory ran after this function had returned. The
                // clock belongs to the scene, so the pointer holds only as long as the scene does.
                const Engine::Clock* clock = &object.GetScene().GetClock();
                return VLHaptics::HapticsManager::AddForStartup(
                    object, {.createPlatform = [clock] {
                        return std::make_unique<VLHaptics::HapticsDesktop>(
                            std::make_unique<Engine::RecordingHaptics>(clock));
                    }});
            },
        });
        m_scene = std::make_unique<Engine::Scene>();
        m_scene->GetPointers().SetScreenSize({540, 960});
        LevelLoader::LoadResult levels = LevelLoader::LoadAssets(SCOOPS_ASSETS_DIR);
        // A failed load ends SetUp here. The test body is then skipped but TearDown still runs;
        // its Unsubscribe finds no handler and changes nothing.
        ASSERT_TRUE(levels) << levels.error;
        m_game = Content::BuildGameScene(*m_scene,
                                         {.assetsFolder = SCOOPS_ASSETS_DIR, .levels = std::move(levels.levelSet)});
        // Subscribed before the first frame is stepped, so that no start of scooping during play
        // can be missed.
        GameplayEvents::StartScooping.Subscribe(this, &LevelRoad::MarkScoopingStarted);
        m_scene->StepFrame();
    }
    void TearDown() override
    {
        // The event list lives for the whole process, so the fixture has to leave it before it is
        // destroyed. The scene goes next, while the environment and its store still stand; only
        // then is the environment cleared, ahead of the store itself.
        GameplayEvents::StartScooping.Unsubscribe(this, &LevelRoad::MarkScoopingStarted);
        m_scene.reset();
        VLCore::Bootstrap::SetEnvironment({});
        VLCore::SceneSingletonRegistry::ResetAllForTests();
    }

    GameManager& Game() { return *m_game.gameManager; }
    VLUserInterface::Screen* Current() { return VLUserInterface::ScreenManager::Instance()->GetCurrentScreen(); }
    template <typename T>
    T* CurrentAs()
    {
        // Gives null both when another kind of screen is showing and when there is none, so it can
        // be polled while screens change.
        return dynamic_cast<T*>(Current());
    }

    // Steps frames until `done` holds, at most `seconds` of game time; false if it never did.
    bool StepUntil(const std::function<bool()>& done, float seconds = 20.0f)
    {
        // Time is counted in frames of a sixtieth of a second: the default 20 seconds is at most
        // 1200 frames. A condition that already holds costs no frame.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame)
        {
            if (done())
            {
                return true;
            }
            m_scene->StepFrame();
        }
        // The last frame stepped may be the one that fulfils the condition, so it is asked once
        // more.
        return done();
    }
    void StepSeconds(float seconds) { m_scene->StepFrames(static_cast<int>(seconds * 60.0f)); }

    // Plays the current level up to the toppings stage: start, then every ball placed as soon as scooping begins.
    // The customer has walked in and the start prompt shows.
    void WaitForThePrompt()
    {
        // The counter hears only what is sent from here on, so this has to be called before the
        // walk-in ends.
        EventCounter prompt(GameplayEvents::ShowTapToStart);
        ASSERT_TRUE(StepUntil([&] { return prompt.Value() > 0; }, 6.0f));
        ASSERT_NE(CurrentAs<StartScreen>(), nullptr);
    }

    void PlayToToppings()
    {
        WaitForThePrompt();
        CurrentAs<StartScreen>()->StartGame();
        const int balls = LevelManager::Instance()->NumberOfBallsInCurrentLevel();
        for (int ball = 0; ball < balls; ++ball)
        {
            // The stage alone would not do, as it can still read SCOOPING from the ball before;
            // the flag shows that scooping has started anew for this one.
            ASSERT_TRUE(StepUntil([&] { return Game().GetGameStage() == Stage::SCOOPING && m_scoopingStarted; }))
                << "ball " << ball;
            // Cleared before the send, because handlers run inside it: a start of scooping sent
            // from there would otherwise be wiped out and the next wait would run to its limit.
            m_scoopingStarted = false;
            GameplayEvents::SendPlaceScoopEvent();
        }
        ASSERT_TRUE(StepUntil([&] { return Game().GetGameStage() == Stage::TOPPINGS; }));
    }

    void MarkScoopingStarted() { m_scoopingStarted = true; }

    std::unique_ptr<Engine::PlayerPreferences> m_store;
    std::unique_ptr<Engine::Scene> m_scene;
    Content::GameScene m_game;
    // Set by the StartScooping event and cleared by PlayToToppings for each ball; a test that does
    // not use that helper sees it stay true after the first start.
    bool m_scoopingStarted = false;
};

TEST_F(LevelRoad, TheGameOpensOnTheStartScreenWithOneCustomerWalkingIn)
{
    EXPECT_EQ(m_scene->GetClock().TargetFrameRate(), 60);
    ASSERT_NE(CurrentAs<StartScreen>(), nullptr);
    EXPECT_EQ(Game().GetGameStage(), Stage::START_SCREEN);
    int active = 0;
    for (const auto& character : CharacterManager::Instance()->m_characters)
    {
        // Asks for activity in the hierarchy, so a customer under an inactive parent does not
        // count as showing.
        active += character->GetSceneObject().IsActiveInHierarchy() ? 1 : 0;
    }
    EXPECT_EQ(active, 1);
    // SetUp has stepped a single frame, so the walk-in is still under way when counting begins.
    EventCounter tapToStart(GameplayEvents::ShowTapToStart);
    ASSERT_TRUE(StepUntil([&] { return tapToStart.Value() > 0; }, 5.0f)) << "the walk-in ends and the prompt shows";
    EXPECT_EQ(Game().SlowMotionRatio(), 1.0f);
}

TEST_F(LevelRoad, EachBallStartsScoopingOnceAndTheLastLeadsToTheToppings)
{
    // Both counters and the log capture have to exist before the level is played, since they do
    // not see what happened earlier.
    EventCounter scooping(GameplayEvents::StartScooping);
    EventCounter toppings(GameplayEvents::StartToppings);
    Engine::Log::Capture capture;
    const int balls = LevelManager::Instance()->NumberOfBallsInCurrentLevel();
    PlayToToppings();
    // One start per ball and none after the last: a level of three balls gives 3, not 4.
    EXPECT_EQ(scooping.Value(), balls);
    EXPECT_EQ(toppings.Value(), 1);
    EXPECT_TRUE(capture.Contains("StartGame"));
    EXPECT_TRUE(capture.Contains("no more balls"));
}

TEST_F(LevelRoad, UndoReplaysTheLevelWithTheSameCustomerAndNoPenalties)
{
    WaitForThePrompt();
    // Customer and level are noted before the undo, to be compared once the replay has begun.
    const int customer = CharacterManager::m_currentCharacter;
    const int level = LevelManager::Instance()->LevelNumber();
    CurrentAs<StartScreen>()->StartGame();
    // Waits until scooping has really begun, so the undo interrupts a level in progress.
    ASSERT_TRUE(StepUntil([&] { return m_scoopingStarted; }));
    Game().m_penaltyCount = 1; // as if a ball had missed
    ASSERT_NE(CurrentAs<GameScreen>(), nullptr);
    // Made after the first walk-in has ended, so a value of 1 means the walk-in that follows the
    // undo.
    EventCounter walkIns(GameplayEvents::ShowTapToStart);
    CurrentAs<GameScreen>()->OnUndoPressed();
    // No frame is stepped in between: the stage, the penalties and the ball number are reset
    // within the button's own call, while the screen and the walk-in need the frames waited for
    // below.
    EXPECT_EQ(Game().GetGameStage(), Stage::START_SCREEN);
    EXPECT_EQ(Game().m_penaltyCount, 0);
    EXPECT_EQ(Game().m_currentBallNumber, 0);
    ASSERT_TRUE(StepUntil([&] { return CurrentAs<StartScreen>() != nullptr && walkIns.Value() == 1; }, 6.0f))
        << "the start screen is back and the customer has walked in again";
    EXPECT_EQ(CharacterManager::m_currentCharacter, customer);
    EXPECT_EQ(LevelManager::Instance()->LevelNumber(), level);
}

TEST_F(LevelRoad, DoneAfterTheToppingsHandsTheConeOverAndTheNextLevelFollows)
{
    PlayToToppings();
    ASSERT_NE(CurrentAs<GameScreen>(), nullptr);
    const int level = LevelManager::Instance()->LevelNumber();
    EventCounter walkOff(GameplayEvents::ShowComparisonPopup);
    GameplayEvents::SendFinishedToppingsEvent();
    // Read straight after the send, so the stage must change inside it and not on a later frame.
    EXPECT_EQ(Game().GetGameStage(), Stage::POST_TOPPINGS);
    // Nothing poured although the level may want toppings: at least 2 stars, at most 3.
    const int stars = Game().NumberOfStarsScored();
    // The screen is waited for first, because it appears while the customer is still there; the
    // walk-off that follows is given up to 15 seconds.
    ASSERT_TRUE(StepUntil([&] { return CurrentAs<LevelCompleteScreen>() != nullptr; }, 5.0f));
    ASSERT_TRUE(StepUntil([&] { return walkOff.Value() == 1; }, 15.0f)) << "the customer reacts and walks off";
    // One further frame gives a repeated walk-off event the chance to show, which the check for
    // exactly 1 would then catch.
    m_scene->StepFrame();
    EXPECT_EQ(walkOff.Value(), 1);
    EXPECT_GE(stars, 2);
    EXPECT_EQ(LevelManager::Instance()->LevelNumber(), level + 1);
    // The in-memory store is new for each test, so the count of 1 comes from this level alone; the
    // default 0 would show that nothing had been written.
    EXPECT_EQ(VLCore::Vorlen::GetInt("total_played_levels", 0), 1);
    ASSERT_TRUE(StepUntil([&] { return CurrentAs<StartScreen>() != nullptr; }, 1.0f));
    // The road closes where it began: the next level waits on the start screen in the same stage
    // as when the game opened.
    EXPECT_EQ(Game().GetGameStage(), Stage::START_SCREEN);
}

} // namespace
