// The audio service: channels over the mixer's groups, the music and sound-effects switches with their snapshots
// and their stored values, playing with and without force, the completion callback, one-shot volumes, channel
// volumes at once and over time, fades, and channel numbers outside the list.
#include "Audio/AudioTestSupport.h"

#include "Core/SaveData/Vorlen.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Base/Errors.h"

#include <gtest/gtest.h>

namespace
{
using namespace AudioTests;
using VLAudio::AudioClipReference;
using VLAudio::AudioManager;
using VLCore::Vorlen;

// Each test gets a running audio service from the constructor, drives it through Manager() or the
// static Vorlen calls, and steps the headless scene to let time pass. The outcome is read from a
// channel's source, from the mixer's current snapshot or from the samples the null device
// captured. Stepped frames are the clock, 60 to the second, so clip lengths and frame counts have
// to be changed together. Start() may be called again inside a test to act as the next launch,
// because the preference store outlives the save data and the manager.
class AudioManagerTest : public AudioFixture
{
protected:
    AudioManagerTest() { Start(); }

    // Fixes the arguments the tests do not vary, so a call shows only clip, force, callback and
    // looping. The channel is the effects channel, which the tests read back as Source(2).
    void PlaySFX(const AudioClipReference& clip, bool force, std::function<void()> callback = {}, bool looping = false)
    {
        Vorlen::PlaySFX(clip, 0, force, looping, std::move(callback), AudioManager::CHANNEL_SFX, 1.0f);
    }
};

TEST_F(AudioManagerTest, EachMixerGroupIsAChannelNamedAfterItThatSurvivesSceneLoads)
{
    // An assertion that ends the test, because the loop below asks for channels 0 to 2 and
    // GetChannel raises for a number outside the list.
    ASSERT_EQ(Manager().ChannelCount(), 3);
    const char* names[] = {"Master Channel (0)", "Music Channel (1)", "SFX Channel (2)"};
    for (int i = 0; i < 3; ++i)
    {
        VLAudio::AudioChannel& channel = Manager().GetChannel(i);
        EXPECT_EQ(channel.GetSceneObject().Name(), names[i]);
        EXPECT_EQ(channel.GetAudioMixerGroup(), m_mixer->Group(i));
        EXPECT_EQ(channel.GetAudioSource()->OutputGroup(), m_mixer->Group(i));
        EXPECT_EQ(channel.GetVolume(), 1.0f);
    }
    // Stands in for a scene change: ordinary objects go, while a channel's object must still be
    // found by name afterwards.
    m_scene->UnloadObjects();
    EXPECT_NE(m_scene->FindObject("SFX Channel (2)"), nullptr);
}

TEST_F(AudioManagerTest, TheSwitchesChooseTheSnapshotAndAreStoredInTheAudioBucket)
{
    EXPECT_TRUE(Manager().GetMusicEnabled());
    EXPECT_TRUE(Manager().GetSFXEnabled());
    EXPECT_EQ(CurrentSnapshot(), "all") << "a fresh install";

    struct Case
    {
        bool music;
        bool sfx;
        const char* snapshot;
    };
    // The cases run in order on one manager, each starting from the switches the previous one
    // left. The last must stay music on, effects off, since the stored value and the relaunch
    // below are checked against it.
    for (const Case c : {Case{true, false, "music"}, Case{false, true, "sfx"}, Case{false, false, "none"},
                         Case{true, true, "all"}, Case{true, false, "music"}})
    {
        Manager().SetMusicEnabled(c.music);
        Manager().SetSFXEnabled(c.sfx);
        EXPECT_EQ(CurrentSnapshot(), c.snapshot) << "music " << c.music << ", sound effects " << c.sfx;
    }
    EXPECT_EQ(m_saveData->GetBucketForKey(AudioManager::SFX_ENABLED_KEY)->GetBucketKey(), "Audio");
    // The fallback passed here is true, so a false answer can only come from the stored value.
    EXPECT_FALSE(Vorlen::GetBool(AudioManager::SFX_ENABLED_KEY, true));
    EXPECT_FALSE(m_store->HasKey("Audio")) << "memory only until a save point";
    m_saveData->Save();
    EXPECT_TRUE(m_store->HasKey("Audio"));

    // Start() discards the old manager and save data but keeps m_store, so the switches can only
    // come back through what Save() wrote.
    Start(); // the next launch reads them back
    EXPECT_TRUE(Manager().GetMusicEnabled());
    EXPECT_FALSE(Manager().GetSFXEnabled());
    EXPECT_EQ(CurrentSnapshot(), "music");
}

TEST_F(AudioManagerTest, WithoutForceABusyChannelKeepsItsSoundAndItsCallback)
{
    const AudioClipReference first{.audioClip = SteadyClip("First", 1.0f)};
    const AudioClipReference second{.audioClip = SteadyClip("Second", 1.0f)};
    int firstCalls = 0;
    int secondCalls = 0;
    PlaySFX(first, false, [&] { ++firstCalls; });
    // Ten frames are about 0.17 s of a 1 s clip, so the channel is still busy when the second clip
    // is asked for.
    m_scene->StepFrames(10);
    PlaySFX(second, false, [&] { ++secondCalls; });
    EXPECT_EQ(Source(2).Clip(), first.audioClip) << "ignored";
    // Brings the total to 70 frames, about 1.17 s: past the end of the first clip, so its callback
    // is due. The second clip's callback was dropped with its request, not queued for later.
    m_scene->StepFrames(60);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(AudioManagerTest, WithForceTheChannelRestartsWithTheNewClipWhoseCallbackReplacesTheFirst)
{
    const AudioClipReference first{.audioClip = SteadyClip("First", 1.0f)};
    const AudioClipReference second{.audioClip = SteadyClip("Second", 1.0f)};
    int firstCalls = 0;
    int secondCalls = 0;
    PlaySFX(first, false, [&] { ++firstCalls; });
    // The second clip starts at 0.5 s. After 45 more frames the first would have ended (1.25 s)
    // while the second has played only 0.75 s; the last 20 frames bring the second to about 1.08 s
    // and its callback runs.
    m_scene->StepFrames(30);
    PlaySFX(second, true, [&] { ++secondCalls; });
    EXPECT_EQ(Source(2).Clip(), second.audioClip);
    EXPECT_TRUE(Source(2).IsPlaying());
    m_scene->StepFrames(45); // past the first clip's end: the replaced callback does not run for it
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 0);
    m_scene->StepFrames(20);
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 1);
}

TEST_F(AudioManagerTest, TheCallbackRunsOnceAfterTheClipsLengthEvenWhenItLoops)
{
    const AudioClipReference clip{.audioClip = SteadyClip("Loop", 1.5f)};
    int calls = 0;
    PlaySFX(clip, true, [&] { ++calls; }, true);
    m_scene->StepFrames(88); // 1.47 s
    EXPECT_EQ(calls, 0);
    m_scene->StepFrames(4); // 1.53 s
    EXPECT_EQ(calls, 1);
    // Another 5 s, more than three further rounds of the 1.5 s clip, to show that later rounds do
    // not call back again.
    m_scene->StepFrames(300);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Source(2).IsPlaying()) << "the loop goes on";
}

TEST_F(AudioManagerTest, AOneShotPlaysAtTheReferencesVolumeTimesItsOwnWhateverTheBaseVolume)
{
    const AudioClipReference clip{.audioClip = SteadyClip("Steady", 1.0f, 0.5f), .volume = 0.8f};
    // A base volume that must not count: the expected peak is 0.5 x 0.8 x 0.5 = 0.2, and it would
    // be 0.06 if this 0.3 were multiplied in.
    Manager().GetChannel(2).SetVolume(0.3f);
    Vorlen::PlayOneShotSFX(clip, 0.5f, AudioManager::CHANNEL_SFX, 1.0f);
    m_scene->StepFrames(5); // past the voice's click-free start
    // Measuring starts here, so the peak covers only the steady part. The 15 frames stepped in all
    // are 0.25 s, well inside the 1 s clip.
    const std::int64_t from = m_device->CapturedFrames();
    m_scene->StepFrames(10);
    EXPECT_NEAR(PeakSince(from), 0.5f * 0.8f * 0.5f, 1e-4f) << "0.8 x 0.5 = 0.4 of the clip's level";
}

TEST_F(AudioManagerTest, SetChannelVolumeActsAtOnceAndTheNextPlaySetsTheVolumeAgain)
{
    const AudioClipReference clip{.audioClip = SteadyClip("Steady", 1.0f), .volume = 0.8f};
    Manager().GetChannel(2).SetVolume(0.5f);
    PlaySFX(clip, true);
    EXPECT_FLOAT_EQ(Source(2).Volume(), 0.4f);
    // Writes the source's volume directly and leaves the channel's base volume alone, which is why
    // the next play returns to 0.8 x 0.5 = 0.4.
    Vorlen::SetChannelVolume(AudioManager::CHANNEL_SFX, 0.3f);
    EXPECT_FLOAT_EQ(Source(2).Volume(), 0.3f);
    EXPECT_FLOAT_EQ(Manager().GetChannel(2).GetVolume(), 0.5f) << "the base volume stays";
    PlaySFX(clip, true);
    EXPECT_FLOAT_EQ(Source(2).Volume(), 0.4f) << "clip volume x base volume";
}

TEST_F(AudioManagerTest, SetChannelVolumeInTimeMovesInAStraightLineAndEndsExactly)
{
    const AudioClipReference clip{.audioClip = SteadyClip("Steady", 3.0f)};
    PlaySFX(clip, true);
    m_scene->StepFrame(); // a frame's time for the ramp's first step
    Vorlen::SetChannelVolumeInTime(AudioManager::CHANNEL_SFX, 0.0f, 0.5f);
    // Half a second is 30 steps of 1/30 each. The call itself makes the first one, so 14 more
    // frames make 15 steps and the volume is 1 - 15/30 = 0.5.
    EXPECT_NEAR(Source(2).Volume(), 1.0f - 1.0f / 30.0f, 1e-4f) << "the first step at once";
    m_scene->StepFrames(14);
    EXPECT_NEAR(Source(2).Volume(), 0.5f, 1e-3f) << "half way after half the time";
    // 35 steps in all, five more than the ramp needs; the exact comparison with 0 shows that it
    // stops on its target and does not run past it.
    m_scene->StepFrames(20);
    EXPECT_EQ(Source(2).Volume(), 0.0f);
}

TEST_F(AudioManagerTest, PausingWithATimeFadesOutAndThenPauses)
{
    const AudioClipReference clip{.audioClip = SteadyClip("Steady", 3.0f)};
    PlaySFX(clip, true, {}, true);
    m_scene->StepFrame(); // a frame's time for the fade's first step
    Manager().PauseChannel(2, 0.5f);
    // The channel counts as paused from the moment of the call, while its source keeps playing
    // until the fade is over. The two flags therefore disagree during the fade.
    EXPECT_TRUE(Manager().GetChannel(2).GetChannelPaused());
    m_scene->StepFrames(14);
    EXPECT_NEAR(Source(2).Volume(), 0.5f, 0.05f);
    EXPECT_FALSE(Source(2).IsPaused());
    m_scene->StepFrames(20);
    EXPECT_EQ(Source(2).Volume(), 0.0f);
    EXPECT_TRUE(Source(2).IsPaused());

    Manager().UnpauseChannel(2, 0.0f);
    EXPECT_FALSE(Manager().GetChannel(2).GetChannelPaused());
    EXPECT_TRUE(Source(2).IsPlaying());

    Manager().PauseChannel(2, 0.0f);
    EXPECT_TRUE(Source(2).IsPaused()) << "at once";
}

TEST_F(AudioManagerTest, ChannelNumbersOutsideTheListPlayOnceOutsideTheChannelsOrRaise)
{
    const AudioClipReference clip{.audioClip = SteadyClip("Steady", 0.5f)};
    const int voices = m_mixer->ActiveVoiceCount();
    // CHANNEL_ONESHOT and 7 both lie outside the channel list. Each call adds one voice to the
    // mixer without touching a channel's source, hence voices + 2 and three idle sources.
    Vorlen::PlaySFX(clip, 0, true, false, {}, AudioManager::CHANNEL_ONESHOT, 1.0f);
    Vorlen::PlayOneShotSFX(clip, 1.0f, 7, 1.0f);
    EXPECT_EQ(m_mixer->ActiveVoiceCount(), voices + 2);
    for (int channel = 0; channel < 3; ++channel)
    {
        EXPECT_FALSE(Source(channel).IsPlaying());
    }
    // Stopping an unknown channel is accepted quietly, whereas the calls below raise. With three
    // channels the valid numbers are 0 to 2, so 3 is the first one refused.
    EXPECT_NO_THROW(Vorlen::StopSFX(9));
    EXPECT_THROW(Manager().GetChannel(3), Engine::OutOfRangeError);
    EXPECT_THROW(Manager().PauseChannel(-1, 0.0f), Engine::OutOfRangeError);
    EXPECT_THROW(Manager().SetLooping(5, true), Engine::OutOfRangeError);
    EXPECT_THROW(Vorlen::SetChannelVolume(4, 0.5f), Engine::OutOfRangeError);
}

TEST_F(AudioManagerTest, AReferenceWithoutAClipIsSilentlyNotPlayed)
{
    const AudioClipReference none;
    int calls = 0;
    PlaySFX(none, true, [&] { ++calls; });
    Vorlen::PlayOneShotSFX(none, 1.0f, AudioManager::CHANNEL_SFX, 1.0f);
    Vorlen::PlaySFX(none, 0, true, false, {}, AudioManager::CHANNEL_ONESHOT, 1.0f);
    // A full second, so that a callback that was merely late would show up too.
    m_scene->StepFrames(60);
    EXPECT_EQ(m_mixer->ActiveVoiceCount(), 0);
    EXPECT_EQ(calls, 0);
}

TEST_F(AudioManagerTest, TheAdvertHooksSilenceEverythingAndGiveTheSwitchesBack)
{
    // With effects off, the state to return to is "music". Starting from "all" could not tell a
    // restored choice from everything simply being switched on.
    Manager().SetSFXEnabled(false);
    Manager().HandleAdStartedShow();
    EXPECT_EQ(CurrentSnapshot(), "none");
    Manager().HandleAdShown("rewarded");
    EXPECT_EQ(CurrentSnapshot(), "music");
    // Mutes again so that the failure hook is tested on its own: it must restore the switches just
    // as the shown hook did.
    Manager().MuteForAds();
    Manager().HandleAdFailedShow();
    EXPECT_EQ(CurrentSnapshot(), "music");
}

TEST(AudioManagerWithoutDelegate, HasNoChannelsAndPlaysNothing)
{
    Engine::Scene scene;
    AudioManager manager;
    // Without an interface there is no mixer to take groups from and no sound list, so lookups
    // answer null and stopping a channel does nothing.
    manager.Initialise(nullptr);
    EXPECT_EQ(manager.ChannelCount(), 0);
    EXPECT_EQ(manager.GetAudioSoundList(), nullptr);
    EXPECT_EQ(manager.FindSound("ButtonPositive"), nullptr);
    EXPECT_NO_THROW(manager.Stop(2));
}

} // namespace
