// The haptics service over the recording backend: feedback only on a capable device (1024 MB and a motor) with
// the switch on, the switch read anew from the save data on every use and stored in its bucket, one SELECTION
// pulse per UI press on a control that is not tagged, and bursts with random pauses shorter than asked.
#include "Core/SaveData/Cantrel.h"
#include "Core/SaveData/SaveDataManager.h"
#include "Core/SaveData/Vorlen.h"
#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Base/Log.h"
#include "Engine/Platform/DeviceFacts.h"
#include "Engine/Platform/PlayerPreferences.h"
#include "Engine/Platform/RecordingHaptics.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Rectangle.h"
#include "Haptics/HapticsDesktop.h"
#include "Haptics/HapticsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
using Engine::HapticType;
using VLHaptics::HapticsManager;

// Each test calls Start, which builds save data, a scene object with the haptics service, and a
// recording backend. It then drives the service directly, through Cantrel and Vorlen, or by UI
// presses, and looks at what the backend recorded. Start may be called again within a test to act
// as the next launch: m_store outlives the save data built over it, so saved values carry over.
// The last test skips Start and adds a manager of its own.
class HapticsTest : public testing::Test
{
protected:
    HapticsTest()
    {
        // The echo setting and the singleton registry are shared by the whole process, so the
        // destructor turns the echo back on, and singletons of an earlier test are dropped here.
        Engine::Log::SetEchoToStandardError(false);
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        m_store = Engine::PlayerPreferences::InMemory();
    }
    ~HapticsTest() override
    {
        // Cantrel was given the address of m_saveData. The destructor body runs before the members
        // are destroyed, so Cantrel lets go while that object still exists.
        VLCore::Cantrel::Shutdown();
        Engine::DeviceFacts::ClearOverrides();
        Engine::Log::SetEchoToStandardError(true);
    }

    // The save data and the haptics service on a device with this much memory, as the start-up sequence makes
    // them (again: the next launch).
    void Start(int memoryMegabytes = 2048, bool motor = true)
    {
        // Must come before the emplace below, which destroys the previous save data in place while
        // Cantrel still has its address.
        VLCore::Cantrel::Shutdown();
        // Set before the service is made, because support is decided once at start and a later
        // change of memory has no effect.
        Engine::DeviceFacts::SetSystemMemoryMegabytes(memoryMegabytes);
        // Builds a new manager over the same store: values that were not saved are gone, saved
        // ones come back.
        m_saveData.emplace(*m_store);
        m_saveData->Initialise(nullptr);
        VLCore::Cantrel::InitialiseCoreCantrel(&*m_saveData, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        Engine::RecordingHaptics* record = nullptr;
        const Engine::Clock* clock = &m_scene.GetClock();
        // The factory captures the local record by reference, so it has to run before Start
        // returns. The assignment to m_record below relies on it having run inside this call.
        VLCore::HapticsService* service = HapticsManager::AddForStartup(
            m_scene.CreateObject("Haptics"), {.createPlatform = [&record, clock, motor] {
                auto backend = std::make_unique<Engine::RecordingHaptics>(clock, motor);
                // The raw pointer is taken before the move gives the backend away. It is borrowed,
                // and lets the tests read the triggers later.
                record = backend.get();
                return std::make_unique<VLHaptics::HapticsDesktop>(std::move(backend));
            }});
        // Gives null if the service is not a HapticsManager.
        m_manager = dynamic_cast<HapticsManager*>(service);
        m_record = record;
        VLCore::Cantrel::InitialiseHapticsCantrel(service);
    }

    // Needs a Start first, since m_record is null until then. Counts from the latest Start or
    // Clear.
    int Triggered() const { return static_cast<int>(m_record->Triggers().size()); }

    Engine::Scene m_scene;
    std::unique_ptr<Engine::PlayerPreferences> m_store;
    // Optional so that Start can build it again in place. Declared after m_store, so it is
    // destroyed before the store it refers to.
    std::optional<VLCore::SaveDataManager> m_saveData;
    HapticsManager* m_manager = nullptr;
    Engine::RecordingHaptics* m_record = nullptr;
};

TEST_F(HapticsTest, OnlyACapableDeviceVibrates)
{
    struct Case
    {
        int memory;
        bool motor;
        bool supported;
    };
    // 1024 is the lowest amount that passes and 1023 the highest that fails; 8192 without a motor
    // shows that memory alone is not enough.
    for (const Case c : {Case{1024, true, true}, Case{1023, true, false}, Case{8192, false, false}})
    {
        Start(c.memory, c.motor);
        EXPECT_EQ(m_manager->GetSupported(), c.supported) << c.memory << " MB";
        EXPECT_EQ(VLCore::Cantrel::Haptics()->GetSupported(), c.supported);
        VLCore::Vorlen::TriggerHaptics(static_cast<int>(HapticsManager::HapticType::HEAVY));
        // Each Start makes a new recorder, so the count does not add up over the cases.
        EXPECT_EQ(Triggered(), c.supported ? 1 : 0) << c.memory << " MB";
        if (c.supported)
        {
            EXPECT_EQ(m_record->Triggers()[0].type, HapticType::Heavy);
        }
    }
}

TEST_F(HapticsTest, SupportIsDecidedOnceAtStart)
{
    Start(1023);
    Engine::DeviceFacts::SetSystemMemoryMegabytes(4096);
    m_manager->Trigger(HapticsManager::HapticType::MEDIUM);
    EXPECT_EQ(Triggered(), 0);
}

TEST_F(HapticsTest, TheSwitchIsReadFromTheSaveDataOnEveryUseAndStoredInItsBucket)
{
    Start();
    EXPECT_TRUE(m_manager->GetEnabled()) << "on by default";
    // Set through the interface and tested through the manager, so both must reach the same stored
    // value.
    VLCore::Cantrel::Haptics()->SetEnabled(false);
    m_manager->Trigger(HapticsManager::HapticType::HEAVY);
    EXPECT_EQ(Triggered(), 0);
    EXPECT_EQ(m_saveData->GetBucketForKey(HapticsManager::HAPTIC_ENABLED_KEY)->GetBucketKey(),
              "BUCKET_HAPTIC_MANAGER");

    VLCore::Vorlen::SetBool(HapticsManager::HAPTIC_ENABLED_KEY, true); // not through the service: no cache
    m_manager->Trigger(HapticsManager::HapticType::HEAVY);
    // One and not two: the trigger given while the switch was off was dropped, not kept for later.
    EXPECT_EQ(Triggered(), 1);

    m_manager->SetEnabled(false);
    EXPECT_FALSE(m_store->HasKey("BUCKET_HAPTIC_MANAGER")) << "memory only until a save point";
    // Without this save the second Start would find no bucket in the store, and the switch would
    // be on again by default.
    m_saveData->Save();
    Start();
    EXPECT_FALSE(m_manager->GetEnabled()) << "the next launch";
}

TEST_F(HapticsTest, EachUIPressOnAControlGivesOneSelectionPulseUnlessTagged)
{
    Start();
    Engine::SceneObject& canvas = m_scene.CreateObject("Canvas");
    canvas.AddComponent<Engine::UI::Canvas>();
    // The elements are 150 wide with centres 180 apart, which leaves gaps of 30, so a tap on one
    // centre cannot touch a neighbour.
    const auto element = [&](const char* name, float x, bool button) -> Engine::SceneObject& {
        Engine::SceneObject& object = m_scene.CreateObject(name, &canvas.GetTransform());
        object.AddComponent<Engine::UI::Rectangle>(Engine::UI::RectangleSettings{.sizeDelta = {150, 150}});
        object.GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
        object.AddComponent<Engine::UI::Image>();
        if (button)
        {
            object.AddComponent<Engine::UI::Button>();
        }
        return object;
    };
    element("Plain", -180.0f, true);
    element("Quiet", 0.0f, true).SetTag(HapticsManager::DONT_TRIGGER_TAG);
    element("Picture", 180.0f, false);
    const auto tap = [&](float x) {
        // Element positions count from the canvas centre, pointer positions from the screen
        // corner. With the centre at (270, 480), x = -180 is pressed at pixel 90. Press and
        // release fall in separate frames.
        m_scene.GetPointers().QueuePress(0, {270.0f + x, 480.0f});
        m_scene.StepFrame();
        m_scene.GetPointers().QueueRelease(0, {270.0f + x, 480.0f});
        m_scene.StepFrame();
    };

    tap(-180.0f);
    ASSERT_EQ(Triggered(), 1);
    EXPECT_EQ(m_record->Triggers()[0].type, HapticType::Selection);
    tap(0.0f);
    tap(180.0f);
    EXPECT_EQ(Triggered(), 1) << "a tagged control and a picture give nothing";

    m_manager->SetEnabled(false);
    tap(-180.0f);
    EXPECT_EQ(Triggered(), 1);
}

TEST_F(HapticsTest, ABurstGivesItsTriggersWithRandomPausesShorterThanAsked)
{
    Start();
    // Taken before the burst, so the check at the end compares against routines that were already
    // running.
    const int routines = m_scene.GetRoutines().Count();
    VLCore::Cantrel::Haptics()->TriggerBurst(3, 0.2f, static_cast<int>(HapticsManager::HapticType::LIGHT), false);
    EXPECT_EQ(Triggered(), 1) << "the first at once";
    // The frames must cover three pauses of up to 0.2 s each, 0.6 s in all: two between the
    // triggers and one after the last.
    m_scene.StepFrames(40);
    // An assertion that stops the test, because the loop below reads entries 0 to 2.
    ASSERT_EQ(Triggered(), 3);
    for (const Engine::HapticTrigger& trigger : m_record->Triggers())
    {
        EXPECT_EQ(trigger.type, HapticType::Light);
    }
    for (int i = 1; i < 3; ++i)
    {
        const double pause = m_record->Triggers()[i].time - m_record->Triggers()[i - 1].time;
        EXPECT_GT(pause, 0.0);
        EXPECT_LE(pause, 0.2 + 1e-6) << "a wait ends in the first frame at or past it";
    }
    EXPECT_EQ(m_scene.GetRoutines().Count(), routines) << "the routine ended after its third pause";
}

TEST_F(HapticsTest, ABurstInRealTimeGoesOnWhileGameTimeStandsStill)
{
    Start();
    m_scene.GetClock().SetTimeScale(0.0f);
    m_manager->TriggerBurst(3, 0.2f, HapticsManager::HapticType::SUCCESS, false);
    m_scene.StepFrames(40);
    EXPECT_EQ(Triggered(), 1) << "scaled time does not pass";
    // Empties the record so that the next count belongs to the second burst alone. The first burst
    // still waits on scaled time, which stands still, and adds nothing.
    m_record->Clear();
    m_manager->TriggerBurst(3, 0.2f, HapticsManager::HapticType::SUCCESS, true);
    m_scene.StepFrames(40);
    EXPECT_EQ(Triggered(), 3);
}

TEST_F(HapticsTest, WithoutAPlatformObjectNothingVibrates)
{
    // Ample memory, so the null platform object is the one reason left for no support.
    Engine::DeviceFacts::SetSystemMemoryMegabytes(4096);
    auto& manager = m_scene.CreateObject("Haptics").AddComponent<HapticsManager>(
        HapticsManager::Settings{.createPlatform = [] { return std::unique_ptr<VLHaptics::HapticsBase>(); }});
    manager.Initialise();
    EXPECT_FALSE(manager.GetSupported());
    EXPECT_NO_THROW(manager.Trigger(HapticsManager::HapticType::FAIL));
}

} // namespace
