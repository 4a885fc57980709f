// The settings pop-up as the game ships it (its template, opened by the settings button), over the real start-up
// services: it shows both switches as they stand, switches sound effects and vibration with their sounds and
// slides, hides the vibration row where haptics are not supported, answers the e-mail button offline with the
// information pop-up, and its choices are there after a restart over the same data folder.
#include "Core/Startup/StartupTestSupport.h"

#include "Audio/AudioManager.h"
#include "Audio/AudioSoundList.h"
#include "Core/PopUps/PopUpInfo.h"
#include "Core/SaveData/Cantrel.h"
#include "Core/UI/UIAnimator.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Base/Log.h"
#include "Engine/Platform/DeviceFacts.h"
#include "Engine/Scene/Resources.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Text.h"
#include "Haptics/HapticsManager.h"
#include "UserInterface/Settings/PopUpSettings.h"
#include "content/UI/InfoPopUp.h"
#include "content/UI/SettingsButton.h"
#include "content/UI/SettingsPopUp.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using namespace StartupTests;
using VLUserInterface::PopUpSettings;

// Every test gets its own fixture. A test calls Launch with a preferences store first, then Open
// to reach the pop-up; Open and the audio helpers read m_game and need it to hold a game.
class SettingsTest : public testing::Test
{
protected:
    SettingsTest()
    {
        Engine::Log::SetEchoToStandardError(false);
        Content::RegisterSettingsPopUp();
        Content::RegisterSettingsButton();
    }
    ~SettingsTest() override
    {
        // The game goes first, so it is taken down under the same device facts it ran with.
        // Clearing the overrides afterwards keeps a test's network setting from reaching the next
        // test.
        m_game.reset();
        Engine::DeviceFacts::ClearOverrides();
        Engine::Log::SetEchoToStandardError(true);
    }

    GameHarness& Launch(Engine::PlayerPreferences& store, HarnessOptions options = {})
    {
        // A game left from an earlier call is destroyed before anything of the new one is made, so
        // two games never run side by side in one test.
        m_game.reset();
        // The information pop-up is always the game's own template, whatever the caller passed.
        // The other options, such as the memory size, are kept as given.
        options.infoPopUp = Content::MakeInfoPopUpTemplate();
        m_game.emplace(store, std::move(options));
        m_game->Build();
        m_game->Scene().StepFrame();
        return *m_game;
    }

    // The settings button as a screen places it, tapped: the pop-up it opened, after its first frame.
    PopUpSettings& Open()
    {
        const Engine::Template& buttonTemplate = Engine::Resources::LoadChecked(Content::SETTINGS_BUTTON_PATH);
        Engine::SceneObject& button = buttonTemplate.Instantiate(&m_game->Canvas().GetTransform());
        // The pop-up is opened by a real tap, so the button's own sound and haptic pulse happen as
        // well. Tests that count pulses clear the record with this in mind.
        m_game->Tap(button);
        auto* popUp = m_game->Scene().FindComponent<PopUpSettings>();
        EXPECT_NE(popUp, nullptr) << "the button opens the pop-up";
        m_game->Scene().StepFrames(20); // the intro
        return *popUp;
    }

    // A missing toggle gives a readable text instead of a crash, so the comparison in the test
    // fails and says why.
    static std::string ToggleState(VLCore::UIAnimator* toggle)
    {
        return toggle != nullptr ? std::string(toggle->GetAnimator()->CurrentStateName()) : "(no toggle)";
    }
    // The knob's place relative to its parent, where -56 is the off end. It needs a child named
    // "Knob".
    static float KnobX(VLCore::UIAnimator* toggle)
    {
        return toggle->GetTransform().Find("Knob")->LocalPosition().x;
    }
    // The clip channel 2 plays now, or none.
    std::shared_ptr<const Engine::Audio::AudioClip> SfxClip()
    {
        // A clip that has finished counts as none, so a match here also shows that the sound is
        // still playing. Checks made after the intro read Clip() from the source directly, which
        // does not ask whether it still plays.
        Engine::Audio::AudioSource* source = m_game->Audio().GetAudioSourceForChannel(2);
        return source->IsPlaying() ? source->Clip() : nullptr;
    }
    const VLAudio::AudioSoundList& Sounds() { return *m_game->Audio().GetAudioSoundList(); }
    Engine::SceneObject& Row(PopUpSettings& popUp, const char* name)
    {
        return popUp.GetTransform().Find(std::string("Card/") + name)->GetSceneObject();
    }

    // Empty until Launch fills it, which lets a test prepare its store and options first, and lets
    // the restart test end one game and start another.
    std::optional<GameHarness> m_game;
};

TEST_F(SettingsTest, OpeningWithSoundEffectsOffShowsOffAndPlaysThePositiveSoundThroughTheMusicSnapshot)
{
    auto store = Engine::PlayerPreferences::InMemory();
    GameHarness& game = Launch(*store);
    // Set before Open, because the point is what the pop-up shows on opening and not how it reacts
    // to a change.
    VLCore::Cantrel::Audio()->SetSFXEnabled(false);

    PopUpSettings& popUp = Open();
    EXPECT_EQ(ToggleState(popUp.GetSoundToggle()), PopUpSettings::ANIM_OFF);
    EXPECT_EQ(KnobX(popUp.GetSoundToggle()), -56.0f) << "the knob on the left";
    EXPECT_EQ(ToggleState(popUp.GetHapticToggle()), PopUpSettings::ANIM_ON);
    // Sound effects are off but music is on, and the mixer stands on the snapshot named "music".
    EXPECT_EQ(game.Mixer().SnapshotName(game.Mixer().CurrentSnapshot()), "music");
    EXPECT_EQ(game.Audio().GetAudioSourceForChannel(2)->Clip(), Sounds().ButtonPositive.audioClip);
    EXPECT_FALSE(popUp.GetTransform().Find("Card/FeedbackButton")->GetSceneObject().IsActiveSelf());
    EXPECT_FALSE(popUp.GetTransform().Find("Card/PrivacyPolicyButton")->GetSceneObject().IsActiveSelf());
}

TEST_F(SettingsTest, PressingTheSoundToggleTwiceSlidesOffThenOnWithTheMatchingSounds)
{
    auto store = Engine::PlayerPreferences::InMemory();
    GameHarness& game = Launch(*store);
    PopUpSettings& popUp = Open();
    // An assertion that stops the test, since the presses below only mean off and then on if the
    // toggle starts on.
    ASSERT_EQ(ToggleState(popUp.GetSoundToggle()), PopUpSettings::ANIM_ON);

    game.Tap(Row(popUp, "SoundRow"));
    EXPECT_FALSE(VLCore::Cantrel::Audio()->GetSFXEnabled());
    EXPECT_TRUE(VLCore::Cantrel::Audio()->GetMusicEnabled()) << "music is not touched";
    // The slide state is entered during the tap itself, before another frame runs. The knob needs
    // frames to travel, so its place is checked only after twenty of them.
    EXPECT_EQ(ToggleState(popUp.GetSoundToggle()), PopUpSettings::ANIM_SLIDEOFF);
    EXPECT_EQ(game.Audio().GetAudioSourceForChannel(2)->Clip(), Sounds().ButtonNegative.audioClip);
    game.Scene().StepFrames(20);
    EXPECT_NEAR(KnobX(popUp.GetSoundToggle()), -56.0f, 0.01f) << "slid to the left";

    game.Tap(Row(popUp, "SoundRow"));
    EXPECT_TRUE(VLCore::Cantrel::Audio()->GetSFXEnabled());
    EXPECT_EQ(ToggleState(popUp.GetSoundToggle()), PopUpSettings::ANIM_SLIDEON);
    EXPECT_EQ(SfxClip(), Sounds().ButtonPositive.audioClip);
    // The default passed here is false, so true can only come from a value that was really stored
    // under the key.
    EXPECT_TRUE(VLCore::Cantrel::Core()->GetBool(VLAudio::AudioManager::SFX_ENABLED_KEY, false));
}

TEST_F(SettingsTest, WhereHapticsAreNotSupportedTheVibrationRowIsHiddenAndItsToggleNeverPlays)
{
    auto store = Engine::PlayerPreferences::InMemory();
    // With 1023 megabytes of memory the game treats haptics as not supported, which is the case
    // this test needs.
    Launch(*store, {.systemMemoryMegabytes = 1023});
    PopUpSettings& popUp = Open();
    EXPECT_FALSE(popUp.GetHapticToggleGroup()->IsActiveSelf());
    // No state and no started animation together show that the hidden toggle was left alone, and
    // not merely played out of sight.
    EXPECT_EQ(popUp.GetHapticToggle()->ActiveState(), nullptr);
    EXPECT_FALSE(popUp.GetHapticToggle()->HasAnimStarted());
    EXPECT_TRUE(popUp.GetSoundToggle()->GetSceneObject().IsActiveInHierarchy());
}

TEST_F(SettingsTest, TheVibrationToggleSwitchesHapticsAndTheirUIPulse)
{
    auto store = Engine::PlayerPreferences::InMemory();
    GameHarness& game = Launch(*store);
    PopUpSettings& popUp = Open();
    // Removes the pulse from the tap on the settings button, so the count below starts at zero.
    game.HapticsRecord().Clear();

    game.Tap(Row(popUp, "VibrationRow"));
    EXPECT_FALSE(VLCore::Cantrel::Haptics()->GetEnabled());
    EXPECT_EQ(ToggleState(popUp.GetHapticToggle()), PopUpSettings::ANIM_SLIDEOFF);
    EXPECT_EQ(SfxClip(), Sounds().ButtonNegative.audioClip);
    // The first press pulses before the switch goes off, giving 1. The second press arrives while
    // haptics are off and adds nothing, so the count is still 1 after vibration is on again.
    const int pulses = static_cast<int>(game.HapticsRecord().Triggers().size());
    EXPECT_EQ(pulses, 1) << "the press itself came while the switch was on";

    game.Tap(Row(popUp, "VibrationRow"));
    EXPECT_TRUE(VLCore::Cantrel::Haptics()->GetEnabled());
    EXPECT_EQ(ToggleState(popUp.GetHapticToggle()), PopUpSettings::ANIM_SLIDEON);
    EXPECT_EQ(game.HapticsRecord().Count(Engine::HapticType::Selection), pulses) << "switched off at that press";
}

TEST_F(SettingsTest, TheEmailButtonOfflineOpensTheInformationPopUp)
{
    auto store = Engine::PlayerPreferences::InMemory();
    GameHarness& game = Launch(*store);
    PopUpSettings& popUp = Open();

    Engine::DeviceFacts::SetNetworkReachable(true);
    // Online comes first, to show that no information pop-up appears then. The handler is called
    // directly, so the sounds checked are its own and not those of a tap.
    popUp.OnEmailPressed();
    EXPECT_EQ(game.Scene().FindComponent<VLCore::PopUpInfo>(), nullptr);
    EXPECT_EQ(SfxClip(), Sounds().ButtonPositive.audioClip);

    Engine::DeviceFacts::SetNetworkReachable(false);
    popUp.OnEmailPressed();
    auto* info = game.Scene().FindComponent<VLCore::PopUpInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetBodyText()->GetText(), Content::INFO_POP_UP_TEXT);
    EXPECT_EQ(SfxClip(), Sounds().ButtonNegative.audioClip);
    // The information pop-up lies over the settings pop-up, which stays open, hence two.
    EXPECT_EQ(VLCore::PopUpBase::NumPopupsActive(), 2);
}

TEST_F(SettingsTest, TheCloseButtonClosesThePopUpAfterItsOutro)
{
    auto store = Engine::PlayerPreferences::InMemory();
    GameHarness& game = Launch(*store);
    PopUpSettings& popUp = Open();
    // The plain reference popUp must not be used once the pop-up is destroyed. This Ref can still
    // be asked, and reports the object as missing.
    const Engine::Ref<PopUpSettings> open = &popUp;
    game.Tap(popUp.GetTransform().Find("Card/Header/CloseButton")->GetSceneObject());
    EXPECT_EQ(SfxClip(), Sounds().ButtonNegative.audioClip);
    EXPECT_FALSE(open.IsNone()) << "the outro plays first";
    game.Scene().StepFrames(30);
    EXPECT_TRUE(open.IsMissing());
    EXPECT_EQ(VLCore::PopUpBase::NumPopupsActive(), 0);
}

TEST_F(SettingsTest, TheChoicesAreThereAfterARestartOverTheSameDataFolder)
{
    TemporaryFolder folder;
    {
        auto store = Engine::PlayerPreferences::Open(folder.String());
        GameHarness& game = Launch(*store);
        PopUpSettings& popUp = Open();
        game.Tap(Row(popUp, "SoundRow"));
        game.Tap(Row(popUp, "VibrationRow"));
        game.Tap(popUp.GetTransform().Find("Card/Header/CloseButton")->GetSceneObject());
        // Lets the outro finish before the quit, so the first run ends with the pop-up closed.
        game.Scene().StepFrames(30);
        game.Scene().Quit(); // the quit save point
        // The game is destroyed before its store leaves the scope, and both are gone when the same
        // folder is opened again below. What the second run sees can therefore only come from the
        // saved data.
        m_game.reset();
    }
    auto store = Engine::PlayerPreferences::Open(folder.String());
    GameHarness& game = Launch(*store);
    EXPECT_FALSE(VLCore::Cantrel::Audio()->GetSFXEnabled());
    EXPECT_TRUE(VLCore::Cantrel::Audio()->GetMusicEnabled());
    EXPECT_FALSE(VLCore::Cantrel::Haptics()->GetEnabled());
    EXPECT_EQ(game.Mixer().SnapshotName(game.Mixer().CurrentSnapshot()), "music");

    // Cleared after the launch and before the tap, so an empty record speaks only of the press
    // that opens the pop-up.
    game.HapticsRecord().Clear();
    PopUpSettings& popUp = Open();
    EXPECT_EQ(ToggleState(popUp.GetSoundToggle()), PopUpSettings::ANIM_OFF);
    EXPECT_EQ(ToggleState(popUp.GetHapticToggle()), PopUpSettings::ANIM_OFF);
    EXPECT_TRUE(game.HapticsRecord().Triggers().empty()) << "the settings button's press gave no pulse";
}

TEST(PopUpSettingsEscapeURL, EncodesAsAFormAndWritesSpacesAsPercent20)
{
    struct Case
    {
        const char* text;
        const char* escaped;
    };
    // A real plus sign becomes %2B and a space becomes %20, so the two stay apart. Text is escaped
    // byte by byte: the accented letter is two bytes in UTF-8 and gives %C3%A9.
    for (const Case c : {Case{"hello world", "hello%20world"}, Case{"a+b", "a%2Bb"},
                         Case{"mailto:me@x.org?subject=Hi there", "mailto%3Ame%40x.org%3Fsubject%3DHi%20there"},
                         Case{"safe-_.*", "safe-_.*"}, Case{"caf\xC3\xA9", "caf%C3%A9"}, Case{"", ""}})
    {
        EXPECT_EQ(PopUpSettings::MyEscapeURL(c.text), c.escaped) << c.text;
    }
}

} // namespace
