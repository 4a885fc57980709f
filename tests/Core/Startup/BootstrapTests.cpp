// The start-up sequence as the game runs it: its steps and log lines in order, the execution order after every
// service exists, the pause and quit save points between their two events, the storage permission asked at most
// once, and a second start-up object that makes nothing.
#include "Core/Startup/StartupTestSupport.h"

#include "Core/Events/CoreEvents.h"
#include "Core/SaveData/Cantrel.h"
#include "Core/SaveData/SaveDataManager.h"
#include "Core/SaveData/Vorlen.h"
#include "Core/Startup/AppDelegateLoudspeaker.h"
#include "Core/Startup/Bootstrap.h"
#include "Engine/Base/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace StartupTests;
using VLCore::Cantrel;
using VLCore::CoreEvents;
using VLCore::Vorlen;

// A game manager that reads its persisted level, and notes when it was created, in its creation step.
class LevelReader : public Engine::Component
{
public:
    // Shared by all readers so that it records their order relative to one another. It outlives a
    // test, so a test that checks it clears it first.
    static inline std::vector<std::string> s_created;

    void OnCreate() override
    {
        // Sampled inside the creation step, because a check after Build() could not tell whether
        // the services were there in time.
        m_servicesThere = Cantrel::Core() != nullptr && Cantrel::Audio() != nullptr && Cantrel::Haptics() != nullptr;
        // The fallback of -1 means the level was not in the loaded data, while the initial -2
        // means this step never ran.
        m_level = Vorlen::GetInt(BucketTest::LEVEL_KEY, -1);
        s_created.push_back(GetSceneObject().Name());
    }

    int m_level = -2;
    bool m_servicesThere = false;
};

// Reduces the log to the start-up steps, so other lines may come and go without breaking the order
// check.
std::vector<std::string> StartupLines(const Engine::Log::Capture& capture)
{
    std::vector<std::string> lines;
    for (const Engine::LogLine& line : capture.Lines())
    {
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        // GAME_TUNING_LINE is among the expected lines, so it has to pass this filter too.
        if (line.level == Engine::LogLevel::Info &&
            (line.text.rfind("Init", 0) == 0 || line.text == "SetCrossLinks"))
        {
            lines.push_back(line.text);
        }
    }
    return lines;
}

class BootstrapTest : public testing::Test
{
protected:
    // The echo is a global setting, so TearDown puts it back for the tests that follow. Captures
    // work either way.
    void SetUp() override { Engine::Log::SetEchoToStandardError(false); }
    void TearDown() override { Engine::Log::SetEchoToStandardError(true); }

    // The store's content at one moment, read through a second connection to the file: what is on the disk.
    std::vector<std::pair<std::string, std::string>> OnDisk() const
    {
        // Changes the game's store has not flushed are invisible here. The store under test must
        // be opened on m_folder as well; an in-memory one would never show up.
        const auto reader = Engine::PlayerPreferences::Open(m_folder.String());
        return StoreContents(*reader);
    }
    static bool Holds(const std::vector<std::pair<std::string, std::string>>& contents, const std::string& key)
    {
        return std::any_of(contents.begin(), contents.end(), [&](const auto& entry) { return entry.first == key; });
    }
    // A missing key gives empty text, the same as a key with an empty value; Holds tells the two
    // apart.
    static std::string ValueOf(const std::vector<std::pair<std::string, std::string>>& contents,
                               const std::string& key)
    {
        for (const auto& [entryKey, value] : contents)
        {
            if (entryKey == key)
            {
                return value;
            }
        }
        return {};
    }

    // A member, so it is removed after the test body's stores and games have been destroyed.
    TemporaryFolder m_folder;
};

TEST_F(BootstrapTest, FirstRunLogsEveryStepInOrderThenEachObjectOfTheExecutionOrder)
{
    auto store = Engine::PlayerPreferences::InMemory();
    // Made before the harness, so that no line of the start-up is missed.
    Engine::Log::Capture capture;
    GameHarness game(*store);
    game.AddGameObject("GameManager");
    game.AddGameObject("LevelManager");
    game.Build();

    // The whole list is compared, so an additional, missing or moved step fails. The last two
    // lines follow the order in which the objects were added above.
    const std::vector<std::string> expected{
        "InitDebugger",
        "InitCore",
        "InitServer",
        "InitAttribution",
        "InitLocalisation",
        "InitGameSettings",
        "InitLocalPushNotification",
        "InitAnalytics",
        "InitGDPR",
        VLCore::Bootstrap::GAME_TUNING_LINE,
        "InitAds",
        "InitCrossPromotion",
        "InitAppDelegateLoudspeaker",
        "InitMarket",
        "InitRating",
        "InitAudio",
        "InitHaptics",
        "SetCrossLinks",
        "InitSceneExecutionOrder",
        "InitSceneExecutionOrder GameManager",
        "InitSceneExecutionOrder LevelManager",
    };
    EXPECT_EQ(StartupLines(capture), expected);
    EXPECT_TRUE(game.Scene().FindObject("GameManager") != nullptr) << "activated";
    EXPECT_TRUE(game.Bootstrap().GetSceneObject().SurvivesSceneLoad());
}

TEST_F(BootstrapTest, GameComponentsStartInTheListedOrderWithTheLoadedValueAndEveryService)
{
    // The store outlives both games and carries the level from the first launch to the second.
    auto store = Engine::PlayerPreferences::InMemory();
    {
        GameHarness first(*store);
        first.Build();
        Vorlen::SetInt(BucketTest::LEVEL_KEY, 7);
        // Quitting is a save point, and it puts the 7 into the store. The block then destroys the
        // first game before the second one publishes its services.
        first.Scene().Quit();
    }
    LevelReader::s_created.clear();
    GameHarness next(*store);
    // "Second" is added before "First", so an order taken from the names would give a different
    // result from the listed order.
    auto& second = next.AddGameObject("Second").AddComponent<LevelReader>();
    auto& first = next.AddGameObject("First").AddComponent<LevelReader>();
    EXPECT_TRUE(LevelReader::s_created.empty()) << "inactive until the start-up sequence activates them";
    next.Build();
    EXPECT_EQ(LevelReader::s_created, (std::vector<std::string>{"Second", "First"}));
    EXPECT_EQ(second.m_level, 7);
    EXPECT_EQ(first.m_level, 7);
    EXPECT_TRUE(second.m_servicesThere);
}

TEST_F(BootstrapTest, PausingWritesExactlyTheChangedBucketsBetweenThePauseEventsAndResumingWritesNothing)
{
    // A store on a file, because OnDisk has to see what was flushed and not merely what was set.
    auto store = Engine::PlayerPreferences::Open(m_folder.String());
    GameHarness game(*store);
    game.Build();
    // Writes what the start-up itself changed, so that the pause finds just the changes made after
    // this point.
    Vorlen::Save();
    // An unchanged bucket that were written again would come back.
    store->DeleteKey("BUCKET_DEVICE");
    // Puts the deletion on the disk before the snapshot. The level is set after the flush, so it
    // is still unwritten when "before" is taken.
    ASSERT_TRUE(store->Flush());
    Vorlen::SetInt(BucketTest::LEVEL_KEY, 3);
    const auto before = OnDisk();

    std::vector<std::pair<std::string, std::string>> atHigh;
    std::vector<std::pair<std::string, std::string>> atLow;
    // Starts as true, so the test also fails if the low-priority handler is never called.
    bool pendingAtLow = true;
    // Both delegates are kept in variables because the same ones are needed to unsubscribe. The
    // lambdas refer to locals of this test while the events outlive it, so they must be removed
    // before it ends.
    const auto high = VLCore::Delegate<bool>::FromFunction(this, [&](bool) { atHigh = OnDisk(); });
    const auto low = VLCore::Delegate<bool>::FromFunction(this, [&](bool) {
        atLow = OnDisk();
        pendingAtLow = store->HasPendingChanges();
    });
    CoreEvents::HighPriorityPause.Subscribe(high);
    CoreEvents::LowPriorityPause.Subscribe(low);

    game.Scene().Pause(true);
    EXPECT_EQ(atHigh, before) << "nothing is written before the high-priority event";
    EXPECT_TRUE(Holds(atLow, "BUCKET_TEST")) << "the changed project bucket is on the disk";
    // The pause changes this bucket itself, so it is written along with the one the test changed.
    EXPECT_NE(ValueOf(atLow, "BUCKET_USE_STATS"), ValueOf(before, "BUCKET_USE_STATS")) << "the session's end";
    EXPECT_FALSE(Holds(atLow, "BUCKET_DEVICE")) << "unchanged: not written";
    EXPECT_FALSE(Holds(atLow, "Audio"));
    EXPECT_FALSE(Holds(atLow, "BUCKET_HAPTIC_MANAGER"));
    EXPECT_FALSE(pendingAtLow) << "flushed before the low-priority event";

    // The state after the pause is the reference for the resume. The snapshots are emptied so that
    // contents left from the first round cannot pass for new ones.
    const auto paused = OnDisk();
    atHigh.clear();
    atLow.clear();
    game.Scene().Pause(false);
    EXPECT_EQ(atHigh, paused) << "the resume events still come";
    EXPECT_EQ(atLow, paused);
    EXPECT_EQ(OnDisk(), paused);
    EXPECT_FALSE(store->HasPendingChanges()) << "resuming writes nothing";

    CoreEvents::HighPriorityPause.Unsubscribe(high);
    CoreEvents::LowPriorityPause.Unsubscribe(low);
}

TEST_F(BootstrapTest, QuittingSavesBetweenTheQuitEvents)
{
    auto store = Engine::PlayerPreferences::Open(m_folder.String());
    GameHarness game(*store);
    game.Build();
    Vorlen::SetInt(BucketTest::LEVEL_KEY, 5);

    // Both flags start at the opposite of what is expected, so a handler that is never called
    // fails the test.
    bool savedAtHigh = true;
    bool savedAtLow = false;
    const auto high = VLCore::Delegate<>::FromFunction(this, [&] { savedAtHigh = Holds(OnDisk(), "BUCKET_TEST"); });
    const auto low = VLCore::Delegate<>::FromFunction(this, [&] { savedAtLow = Holds(OnDisk(), "BUCKET_TEST"); });
    CoreEvents::HighPriorityQuit.Subscribe(high);
    CoreEvents::LowPriorityQuit.Subscribe(low);
    // Nothing has been saved explicitly before this, so the bucket can reach the disk only through
    // the quit: absent at the high-priority event, present at the low-priority one.
    game.Scene().Quit();
    CoreEvents::HighPriorityQuit.Unsubscribe(high);
    CoreEvents::LowPriorityQuit.Unsubscribe(low);

    EXPECT_FALSE(savedAtHigh);
    EXPECT_TRUE(savedAtLow);
}

// One situation and what it should lead to. The number of requests is checked after the first run
// and again after the third, so it is also the total.
struct PermissionCase
{
    const char* name;
    bool held;
    int requestsOnFirstRun;
    // The value expected under PERMISSIONS_ASKED_KEY. It is read with a fallback of 0, so 0 also
    // covers a key that was never written.
    int askedAfterFirstRun;
};

class StoragePermissionTest : public BootstrapTest, public testing::WithParamInterface<PermissionCase>
{
};

TEST_P(StoragePermissionTest, IsRequestedAtMostOncePerInstallationAndNeverWhileHeld)
{
    const PermissionCase& c = GetParam();
    auto store = Engine::PlayerPreferences::InMemory();
    std::vector<std::string> requests;
    // The permission arrives as a view, so it is copied into a string to be compared after the
    // call.
    const HarnessOptions options{
        .hasPermission = [&](std::string_view) { return c.held; },
        .requestPermission = [&](std::string_view permission) { requests.emplace_back(permission); },
    };
    // Three launches over one store stand for one installation. In the "NotHeld" case the first
    // run asks and stores 1, and the other two find it, so the total stays 1.
    for (int run = 0; run < 3; ++run)
    {
        GameHarness game(*store, options);
        game.Build();
        game.Scene().StepFrame(); // the step runs before the first frame
        if (run == 0)
        {
            EXPECT_EQ(static_cast<int>(requests.size()), c.requestsOnFirstRun);
            EXPECT_EQ(store->GetInt(VLCore::Bootstrap::PERMISSIONS_ASKED_KEY, 0), c.askedAfterFirstRun)
                << "kept straight in the store, outside the buckets";
        }
    }
    EXPECT_EQ(static_cast<int>(requests.size()), c.requestsOnFirstRun) << "never again";
    for (const std::string& permission : requests)
    {
        EXPECT_EQ(permission, "android.permission.WRITE_EXTERNAL_STORAGE");
    }
}

// The last argument names the cases "Held" and "NotHeld" in the test output instead of numbering
// them. The test framework accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Cases, StoragePermissionTest,
                         testing::Values(PermissionCase{"Held", true, 0, 0}, PermissionCase{"NotHeld", false, 1, 1}),
                         [](const testing::TestParamInfo<PermissionCase>& caseInfo) { return caseInfo.param.name; });

TEST_F(BootstrapTest, TheDesktopHoldsThePermissionSoNothingIsEverRequested)
{
    auto store = Engine::PlayerPreferences::InMemory();
    GameHarness game(*store); // no permission query: the desktop
    game.Build();
    game.Scene().StepFrame();
    // HasKey is stricter than reading with a fallback: not even a 0 may have been written.
    EXPECT_FALSE(store->HasKey(VLCore::Bootstrap::PERMISSIONS_ASKED_KEY));
}

TEST_F(BootstrapTest, ASecondStartUpObjectIsRemovedAndMakesNoSecondServices)
{
    auto store = Engine::PlayerPreferences::InMemory();
    GameHarness game(*store);
    game.Build();
    // The address is kept, so that services made anew would be noticed even if they behaved the
    // same.
    const VLCore::CoreAccess* core = Cantrel::Core();
    const auto relays = game.Scene().FindComponents<VLCore::AppDelegateLoudspeaker>().size();

    // A Ref can still be asked about its object after that object is destroyed, which a plain
    // pointer could not answer.
    const Engine::Ref<Engine::SceneObject> duplicate = &game.Scene().CreateObject("Bootstrap (2)");
    duplicate->AddComponent<VLCore::Bootstrap>();
    EXPECT_FALSE(duplicate.IsNone()) << "it goes at the end of the frame";
    game.Scene().StepFrame();

    EXPECT_TRUE(duplicate.IsMissing());
    EXPECT_EQ(VLCore::Bootstrap::Instance(), &game.Bootstrap());
    EXPECT_EQ(Cantrel::Core(), core);
    EXPECT_EQ(game.Scene().FindComponents<VLCore::AppDelegateLoudspeaker>().size(), relays);
    EXPECT_NE(Cantrel::Audio(), nullptr) << "the first one's services stay published";
}

TEST_F(BootstrapTest, WithoutAnInputInterfaceThereIsNoInputControllerAndTouchesAnswerFalse)
{
    auto store = Engine::PlayerPreferences::InMemory();
    GameHarness game(*store, {.withInputInterface = false});
    game.Build();
    EXPECT_EQ(game.Bootstrap().GetInputController(), nullptr);
    EXPECT_EQ(game.Scene().FindObject("VLInputController"), nullptr);
    // A real press is queued and delivered by the frame, so the false below comes from the missing
    // controller and not from a lack of input.
    game.Scene().GetPointers().QueuePress(0, {10, 10});
    game.Scene().StepFrame();
    EXPECT_FALSE(Cantrel::Core()->GetMouseButtonDown(0));
}

TEST_F(BootstrapTest, TheServiceObjectsSitWhereTheStartUpObjectIsAndSurviveSceneLoads)
{
    auto store = Engine::PlayerPreferences::InMemory();
    GameHarness game(*store);
    game.Build();
    // Unloading comes before the search, so an object that does not survive scene loads would not
    // be found. The relay count below is taken after it too.
    game.Scene().UnloadObjects();
    for (const char* name : {"Bootstrap", "AppDelegateLoudspeaker", "DeviceSettingsManager", "VLInputController",
                             "Haptics", "Master Channel (0)", "Music Channel (1)", "SFX Channel (2)"})
    {
        EXPECT_NE(game.Scene().FindObject(name), nullptr) << name;
    }
    EXPECT_EQ(game.Scene().FindComponents<VLCore::AppDelegateLoudspeaker>().size(), 2u)
        << "made in \"InitCore\" and again in its own step";
}

TEST_F(BootstrapTest, ALowMemoryWarningReachesTheHandlerThroughEveryRelay)
{
    auto store = Engine::PlayerPreferences::InMemory();
    GameHarness game(*store);
    game.Build();
    // Started after Build(), so that start-up lines are not searched for the warning.
    Engine::Log::Capture capture;
    VLCore::AppDelegateLoudspeaker::Broadcast(game.Scene(), VLCore::AppDelegateLoudspeaker::MEMORY_WARNING_MESSAGE);
    VLCore::AppDelegateLoudspeaker::Broadcast(game.Scene(), "applicationWillTerminate"); // not one it relays
    int warnings = 0;
    for (const Engine::LogLine& line : capture.Lines())
    {
        warnings += line.text.find("low-memory warning") != std::string::npos ? 1 : 0;
    }
    // Two relays with one subscription each give 2. Subscribing twice on both would give 4, and
    // reaching a single relay would give 1.
    EXPECT_EQ(warnings, 2) << "the handler is subscribed once on each of the two relays";
}

} // namespace
