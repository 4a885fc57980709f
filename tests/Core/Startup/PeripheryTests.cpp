// The framework periphery the start-up sequence makes: use statistics kept across launches, device settings, the
// debug logger's channel switches, network state and the frame-rate target.
#include "Core/Startup/StartupTestSupport.h"

#include "Core/SaveData/Cantrel.h"
#include "Core/SaveData/SaveDataManager.h"
#include "Core/SaveData/Vorlen.h"
#include "Core/Startup/Analytics.h"
#include "Core/Startup/DebugLogger.h"
#include "Core/Startup/DebugSettings.h"
#include "Core/Startup/DeviceSettingsManager.h"
#include "Core/Startup/UseStatsManager.h"
#include "Engine/Base/Log.h"
#include "Engine/Platform/DeviceFacts.h"

#include <gtest/gtest.h>

namespace
{
using namespace StartupTests;
using VLCore::UseStatsManager;

// Log echo and device facts are set through static calls, so they outlast a single test. TearDown
// puts both back; without it, a network state forced in one test would still hold in the next.
class PeripheryTest : public testing::Test
{
protected:
    void SetUp() override { Engine::Log::SetEchoToStandardError(false); }
    void TearDown() override
    {
        Engine::Log::SetEchoToStandardError(true);
        Engine::DeviceFacts::ClearOverrides();
    }
};

TEST_F(PeripheryTest, UseStatisticsCountBootsAndSessionsAcrossLaunchesAndVersions)
{
    auto store = Engine::PlayerPreferences::InMemory();
    // Kept outside both launch blocks so that the second launch can be compared with the time the
    // first one recorded.
    std::int64_t installTime = 0;
    {
        GameHarness game(*store);
        game.Build();
        const UseStatsManager& stats = *game.Bootstrap().GetUseStatsManager();
        // The first start counts as a boot and also opens a session, so both counts are 1 before
        // any pause.
        EXPECT_EQ(stats.GetBootCount(), 1);
        EXPECT_EQ(stats.GetSessionCount(), 1);
        EXPECT_EQ(stats.GetOriginalInstallVersion(), "1.2.3");
        installTime = stats.GetInstallTime();
        // The bound tells milliseconds from seconds: a present-day time in seconds is about 1.7
        // billion and would fail here.
        EXPECT_GT(installTime, 1'600'000'000'000) << "epoch milliseconds";

        game.Scene().Pause(true);
        // The comparison allows equality because the whole test can run within one millisecond of
        // the install time.
        EXPECT_GE(stats.GetSessionFinishedTimeStamp(), installTime);
        EXPECT_GE(stats.GetAccumulativeSessionTime(), 0);
        game.Scene().Pause(false);
        EXPECT_EQ(stats.GetSessionCount(), 2) << "coming back opens a session";
        // Longs are held as decimal text, so times beyond the 32-bit range survive.
        EXPECT_EQ(VLCore::Vorlen::GetString(UseStatsManager::INSTALL_TIME, ""), std::to_string(installTime));
        // The harness destructor doesn't quit the scene, so the launch has to be ended here, while
        // its objects still exist.
        game.Scene().Quit();
    }
    {
        // The same store with a newer version is an update. The first harness is already gone,
        // which matters because each one resets the shared singletons and sets the bootstrap
        // environment.
        GameHarness game(*store, {.appVersion = "1.3.0"});
        game.Build();
        const UseStatsManager& stats = *game.Bootstrap().GetUseStatsManager();
        EXPECT_EQ(stats.GetBootCount(), 2);
        EXPECT_EQ(stats.GetBootCountThisVersion(), 1) << "an update starts the per-version counts again";
        // Two sessions from the first launch (the start and the return from pause) plus this start
        // make 3, while the count for 1.3.0 holds only this one.
        EXPECT_EQ(stats.GetSessionCount(), 3);
        EXPECT_EQ(stats.GetSessionCountThisVersion(), 1);
        EXPECT_EQ(stats.GetInstallTime(), installTime);
        EXPECT_EQ(stats.GetOriginalInstallVersion(), "1.2.3");
        EXPECT_EQ(stats.GetCurrentInstallVersion(), "1.3.0");
        // Compares addresses: Cantrel must hand out the very object the bootstrap owns, not an
        // equal copy.
        EXPECT_EQ(VLCore::Cantrel::Core()->GetUseStats(), &stats);
    }
}

TEST_F(PeripheryTest, TheVendorIdIsMadeOnceAndKept)
{
    auto store = Engine::PlayerPreferences::InMemory();
    std::string vendorId;
    {
        GameHarness game(*store);
        game.Build();
        vendorId = game.Bootstrap().GetDeviceSettingsManager()->GetVendorId();
        EXPECT_EQ(vendorId.size(), 32u);
        game.Scene().Quit();
    }
    // Declared after the store, so it is destroyed before the store it refers to.
    GameHarness game(*store);
    game.Build();
    EXPECT_EQ(game.Bootstrap().GetDeviceSettingsManager()->GetVendorId(), vendorId);
}

TEST(DeviceSettings, LanguageAndRegionComeFromTheLocaleName)
{
    struct Case
    {
        const char* locale;
        const char* language;
        const char* region;
    };
    // The rows cover the rules one by one. "fr_ca.utf8@euro" loses its encoding and modifier and
    // gets an upper-case region, "C", "POSIX" and an empty name fall back to "en" with no region,
    // and the numeric area in "es_419" gives no region.
    const Case cases[] = {
        {"en_GB.UTF-8", "en", "GB"}, {"de_DE", "de", "DE"},   {"fr_ca.utf8@euro", "fr", "CA"},
        {"pt", "pt", ""},            {"C", "en", ""},         {"POSIX", "en", ""},
        {"", "en", ""},              {"C.UTF-8", "en", ""},   {"es_419", "es", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(VLCore::DeviceSettingsManager::LanguageOf(c.locale), c.language) << c.locale;
        EXPECT_EQ(VLCore::DeviceSettingsManager::RegionOf(c.locale), c.region) << c.locale;
    }
}

TEST_F(PeripheryTest, TheDebugLoggerTakesTheAssetsSwitchesAndThenWhatADebugMenuSaved)
{
    VLCore::DebugLogger::Initialise(VLCore::DebugLogger::ProjectChannels());
    // "SaveData" is left out of the list on purpose: a channel without a switch must keep its
    // initial state.
    VLCore::DebugLogger::ApplySettings(
        {.channelSwitches = {{.channel = "Audio", .enabled = false}, {.channel = "NoSuchChannel", .enabled = false}}});
    EXPECT_FALSE(VLCore::DebugLogger::IsChannelEnabled("Audio"));
    EXPECT_TRUE(VLCore::DebugLogger::IsChannelEnabled("SaveData"));
    EXPECT_TRUE(VLCore::DebugLogger::IsChannelEnabled("NoSuchChannel")) << "an unknown channel is never silenced";
    {
        Engine::Log::Capture capture;
        VLCore::DebugLogger::Log("Audio", "dropped");
        VLCore::DebugLogger::Log("SaveData", "kept");
        VLCore::DebugLogger::LogWarning("Audio", "warnings always");
        // The exact list also checks the order and the channel prefix, and that the switch on
        // "Audio" stops plain messages but not warnings.
        EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"[SaveData] kept", "[Audio] warnings always"}));
    }

    auto store = Engine::PlayerPreferences::InMemory();
    {
        // The block ends this manager before the second one reads the store, so the values can
        // only pass through the store.
        VLCore::SaveDataManager manager(*store);
        manager.Initialise(nullptr);
        VLCore::DebugLogger::ApplySavedSwitches(manager);
        EXPECT_FALSE(VLCore::DebugLogger::IsChannelEnabled("Audio")) << "nothing saved: the asset's switches stand";
        VLCore::DebugLogger::SetChannelEnabled("Audio", true);
        VLCore::DebugLogger::SetChannelEnabled("Network", false);
        // SaveSwitches comes before Save so that the manager already holds the switches when it
        // saves.
        VLCore::DebugLogger::SaveSwitches(manager);
        manager.Save();
    }
    // Stands for a new launch. Without it the switches set above would still be in force, and the
    // last two checks would pass even if nothing had been loaded.
    VLCore::DebugLogger::Initialise(VLCore::DebugLogger::ProjectChannels());
    VLCore::SaveDataManager manager(*store);
    manager.Initialise(nullptr);
    EXPECT_EQ(manager.GetBucketForKey(VLCore::DebugLogger::SAVED_SWITCHES_KEY)->GetBucketKey(), "BUCKET_DEBUG");
    VLCore::DebugLogger::ApplySavedSwitches(manager);
    EXPECT_TRUE(VLCore::DebugLogger::IsChannelEnabled("Audio"));
    EXPECT_FALSE(VLCore::DebugLogger::IsChannelEnabled("Network"));
    // Leaves the project's channels as they were for later tests in the same process.
    VLCore::DebugLogger::Initialise(VLCore::DebugLogger::ProjectChannels());
}

TEST_F(PeripheryTest, OfflineComesFromTheDeviceAndTheConnectionCheckLetsThePlayerPlay)
{
    auto store = Engine::PlayerPreferences::InMemory();
    GameHarness game(*store);
    game.Build();
    // The override is changed after Build, so the airplane-mode answer has to follow the device's
    // present state, not one read at start-up.
    Engine::DeviceFacts::SetNetworkReachable(false);
    EXPECT_TRUE(VLCore::Vorlen::IsInAirplaneMode());
    EXPECT_TRUE(VLCore::Vorlen::CheckCanPlay());
    Engine::DeviceFacts::SetNetworkReachable(true);
    EXPECT_FALSE(VLCore::Vorlen::IsInAirplaneMode());
    // Checks only that the call returns without throwing, not that a notification appears.
    EXPECT_NO_THROW(VLCore::Cantrel::Core()->CreateLocalPushNotification(1000, "title", "body", "key"));
}

TEST_F(PeripheryTest, AnalyticsSetsTheTargetFrameRate)
{
    Engine::Scene scene;
    // No frame is stepped, so adding the component must be enough to set the target.
    scene.CreateObject("Analytics").AddComponent<VLCore::Analytics>();
    EXPECT_EQ(scene.GetClock().TargetFrameRate(), 60);
}

} // namespace
