// Sources in a headless scene: playback time follows the scene's frames, pitch and rates change how long a clip
// lasts, loops, start delays, one-shots, pausing, and what happens to voices when their source goes.
#include "AudioTestSupport.h"

using namespace AudioTest;

namespace
{

// Plays clips through AudioSource in a scene stepped one frame of 1/60 s at a time and checks when
// they end and how loud the captured output is. Each step renders a sixtieth of a second of sound,
// 735 device frames at 44100 Hz, so lengths in seconds become exact frame counts. Clips hold a
// constant 0.25, so a captured peak is 0.25 times the gains applied. Tests that need other device
// rates, or no mixer set at all, build their own scene instead of using the fixture's.
class AudioSourceTest : public AudioSceneTest
{
};

TEST_F(AudioSourceTest, AClipOfOneAndAHalfSecondsStopsAfterNinetyFramesNotBefore)
{
    AudioSource& source = AddSource();
    source.SetClip(ConstantClip(1.5));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());

    // 45 frames of 735 samples are 33075 samples, or 0.75 s.
    m_scene->StepFrames(45);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.75f, 1e-4f);
    EXPECT_EQ(source.TimeSamples(), 33075);

    // The clip has 66150 samples; after 89 frames 65415 are played and the last 735 remain.
    m_scene->StepFrames(44);
    EXPECT_TRUE(source.IsPlaying()) << "one frame of the clip is still to play after 89 frames";
    m_scene->StepFrame();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);
    EXPECT_EQ(LevelOfLastFrames(1), 0.25f) << "the clip's last frame of sound is in the 90th scene frame";
    m_scene->StepFrame();
    EXPECT_EQ(LevelOfLastFrames(1), 0.0f);
}

TEST_F(AudioSourceTest, SoundKeepsTimeWithRealFramesWhateverTheTimeScale)
{
    AudioSource& source = AddSource();
    source.SetClip(ConstantClip(0.5));
    source.Play();
    // A time scale of 0 stops scaled time, yet the 0.5 s clip must still end after 30 frames.
    m_scene->GetClock().SetTimeScale(0.0f);
    m_scene->StepFrames(30);
    EXPECT_FALSE(source.IsPlaying());
}

// The clip is made 1.5 s long at its own rate, so neither rate changes how long it lasts:
// framesToEnd is 90 divided by pitch.
struct LengthCase
{
    int clipRate;
    int deviceRate;
    float pitch;
    int framesToEnd; // scene frames of 1/60 s until a clip of 1.5 s ends
};

class PlaybackLength : public ::testing::TestWithParam<LengthCase>
{
};

TEST_P(PlaybackLength, FollowsPitchAndSampleRates)
{
    const LengthCase& c = GetParam();
    auto device = std::make_unique<NullAudioDevice>(NullAudioDeviceSettings{.sampleRate = c.deviceRate});
    Mixer mixer(MixerAsset::Default(), std::move(device));
    // Declared after the mixer so that it is destroyed first, and the source can stop its voice
    // while the mixer still exists.
    Engine::Scene scene;
    scene.System<AudioSystem>().SetMixer(&mixer);
    AudioSource& source = scene.CreateObject("Source").AddComponent<AudioSource>();
    source.SetClip(ConstantClip(1.5, 0.25f, c.clipRate));
    source.SetPitch(c.pitch);
    source.Play();

    // Checking one frame before the end and again at the end catches a clip that stops a single
    // frame early or late.
    scene.StepFrames(c.framesToEnd - 1);
    EXPECT_TRUE(source.IsPlaying());
    scene.StepFrame();
    EXPECT_FALSE(source.IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(AudioSource, PlaybackLength,
                         ::testing::Values(LengthCase{44100, 44100, 1.0f, 90},  // as recorded
                                           LengthCase{44100, 44100, 2.0f, 45},  // an octave up, half the time
                                           LengthCase{44100, 44100, 0.5f, 180}, // an octave down, twice as long
                                           LengthCase{22050, 44100, 1.0f, 90},  // resampled up
                                           LengthCase{44100, 48000, 1.0f, 90},  // resampled to an odd ratio
                                           LengthCase{48000, 44100, 2.0f, 45}));

TEST_F(AudioSourceTest, ALoopKeepsPlayingUntilItIsToldNotTo)
{
    AudioSource& source = AddSource();
    source.SetClip(ConstantClip(0.5));
    source.SetLooping(true);
    source.Play();
    // The clip is 30 frames long, so 125 frames are four loops and 5 frames, and the time within
    // the loop is 5/60 s.
    m_scene->StepFrames(125); // four loops and a sixth of one
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 125.0 / 60.0 - 2.0, 1e-3);
    EXPECT_EQ(LevelOfLastFrames(60), 0.25f);

    source.SetLooping(false); // the loop under way (5 of its 30 frames played) finishes, then the clip ends
    m_scene->StepFrames(24);
    EXPECT_TRUE(source.IsPlaying());
    m_scene->StepFrame();
    EXPECT_FALSE(source.IsPlaying());
}

// The device runs at 48000 Hz so that its rate differs from the 44100 Hz in which delays are
// counted. Were 22050 taken as device frames, the delay would last about 0.46 s and sound would
// already be heard within the first 30 scene frames.
class DelayedStartTest : public AudioSceneTest
{
protected:
    DelayedStartTest() : AudioSceneTest(48000) {}
};

TEST_F(DelayedStartTest, AStartDelayIsCountedInSamplesAt44100HzWhateverTheDeviceRate)
{
    AudioSource& source = AddSource();
    source.SetClip(ConstantClip(1.0));
    source.Play(22050); // half a second at the reference rate: 24,000 frames of this 48 kHz device

    m_scene->StepFrames(30);
    EXPECT_TRUE(source.IsPlaying()) << "a voice waiting out its delay is playing";
    EXPECT_EQ(source.Time(), 0.0f);
    EXPECT_EQ(PeakLevel(m_device->Captured()), 0.0f) << "silent for the whole delay";

    m_scene->StepFrame();
    EXPECT_EQ(LevelOfLastFrames(1), 0.25f);
    // With the frame above and the one below, these make the 60 frames of the 1 s clip.
    m_scene->StepFrames(58);
    EXPECT_TRUE(source.IsPlaying());
    m_scene->StepFrame();
    EXPECT_FALSE(source.IsPlaying()) << "delay and clip together last 1.5 s";
}

TEST_F(AudioSourceTest, OneShotsOverlapTheClipAtTheirOwnVolume)
{
    AudioSource& source = AddSource();
    source.SetClip(ConstantClip(2.0));
    source.SetVolume(0.5f);
    source.Play();
    m_scene->StepFrames(10);
    EXPECT_EQ(LevelOfLastFrames(1), 0.125f);

    source.StartOneShot(ConstantClip(0.5), 0.8f);
    source.StartOneShot(ConstantClip(0.25), 0.2f);
    EXPECT_EQ(source.OneShotsPlaying(), 2);
    // The shorter one-shot lasts 15 frames, so after 10 both still sound together with the clip.
    m_scene->StepFrames(10);
    // The source's volume scales its clip only: 0.25 x 0.5 + 0.25 x 0.8 + 0.25 x 0.2.
    EXPECT_NEAR(LevelOfLastFrames(1), 0.375f, 1e-6f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 20.0f / 60.0f, 1e-4f) << "one-shots do not disturb the clip";

    // 35 frames after firing, the longer one-shot, 30 frames long, has ended too; the clip is at
    // frame 45 of 120 and is heard alone again.
    m_scene->StepFrames(25);
    EXPECT_EQ(source.OneShotsPlaying(), 0);
    EXPECT_EQ(LevelOfLastFrames(1), 0.125f);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOnASourceWithoutAClipAndFollowItsPitch)
{
    AudioSource& source = AddSource();
    source.StartOneShot(ConstantClip(1.0));
    source.SetPitch(2.0f); // set right after firing, as callers do: the one-shot runs at double speed
    EXPECT_FALSE(source.IsPlaying()) << "a one-shot is not the source's clip";
    // At double speed the 1 s one-shot lasts 30 frames, so it is still playing after 29.
    m_scene->StepFrames(29);
    EXPECT_EQ(source.OneShotsPlaying(), 1);
    m_scene->StepFrame();
    EXPECT_EQ(source.OneShotsPlaying(), 0);
}

TEST_F(AudioSourceTest, PausingHoldsTheClipAndItsTimeUntilUnpaused)
{
    AudioSource& source = AddSource();
    source.SetClip(ConstantClip(1.0));
    source.Play();
    m_scene->StepFrames(30);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    m_scene->StepFrames(60);
    EXPECT_NEAR(source.Time(), 0.5f, 0.01f) << "only the short fade-out passes while pausing";
    // Looks at the last 55 of the 60 paused frames, leaving the first 5 out because the fade-out
    // is still heard there.
    EXPECT_EQ(LevelOfLastFrames(55), 0.0f);

    source.Unpause();
    m_scene->StepFrames(2);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(LevelOfLastFrames(1), 0.25f);
    // 30 frames were played before the pause and 32 after it, enough to finish a clip of 60.
    m_scene->StepFrames(30);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheClipAndANewClipStopsTheOldOne)
{
    AudioSource& source = AddSource();
    source.SetClip(ConstantClip(1.0));
    source.Play();
    m_scene->StepFrames(30);
    source.Play();
    EXPECT_EQ(source.Time(), 0.0f);
    // Had the second Play kept the old position, the clip would have ended 30 frames later; still
    // playing after 59 shows it began again.
    m_scene->StepFrames(59);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(m_mixer->ActiveVoiceCount(), 1) << "restarting never leaves the old voice playing";

    source.SetClip(ConstantClip(1.0));
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(m_mixer->ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, ASourceThatGoesStopsEverythingItPlays)
{
    AudioSource& destroyed = AddSource("Destroyed");
    destroyed.SetClip(ConstantClip(2.0));
    destroyed.SetLooping(true);
    destroyed.Play();
    destroyed.StartOneShot(ConstantClip(2.0));
    AudioSource& deactivated = AddSource("Deactivated");
    deactivated.SetClip(ConstantClip(2.0));
    deactivated.Play();
    m_scene->StepFrame();
    // The looping clip, its one-shot and the second source's clip.
    EXPECT_EQ(m_mixer->ActiveVoiceCount(), 3);

    m_scene->Destroy(destroyed.GetSceneObject());
    deactivated.GetSceneObject().SetActive(false);
    m_scene->StepFrame();
    // None of these voices could have run out by now: one loops and the others have most of their
    // 2 s left, so only the stopping explains a count of 0.
    EXPECT_EQ(m_mixer->ActiveVoiceCount(), 0);
    m_scene->StepFrames(2); // the first of these fades the stopped voices out
    EXPECT_EQ(LevelOfLastFrames(1), 0.0f);
}

TEST_F(AudioSourceTest, ApplicationPauseMutesTheOutputAndResumeUnmutesIt)
{
    AudioSource& source = AddSource();
    source.SetClip(ConstantClip(3.0));
    source.Play();
    m_scene->StepFrame();
    m_scene->Pause(true);
    EXPECT_TRUE(m_mixer->IsMuted());
    // The level is read from the second frame, which leaves the first for the change to take
    // effect. The clip lasts 180 frames, so silence here cannot be its end.
    m_scene->StepFrames(2);
    EXPECT_EQ(LevelOfLastFrames(1), 0.0f);
    EXPECT_TRUE(source.IsPlaying()) << "muted sound still plays on, unheard";

    m_scene->Pause(false);
    EXPECT_FALSE(m_mixer->IsMuted());
    m_scene->StepFrames(2);
    EXPECT_EQ(LevelOfLastFrames(1), 0.25f);
}

// SetMixer is not called here, so the system must supply a mixer itself. That mixer knows the
// group names, and it keeps time with the scene: 0.5 s ends on frame 30.
TEST(AudioSourceWithoutMixer, PlaysOnAHeadlessMixerOfTheScenesOwn)
{
    Engine::Scene scene;
    AudioSource& source = scene.CreateObject("Source").AddComponent<AudioSource>();
    source.SetClip(ConstantClip(0.5));
    source.SetOutputGroup(MixerGroupId{2});
    source.Play();
    ASSERT_NE(scene.FindSystem<AudioSystem>(), nullptr);
    EXPECT_EQ(scene.FindSystem<AudioSystem>()->FindMixer()->GroupName(MixerGroupId{2}), "SFX");
    scene.StepFrames(29);
    EXPECT_TRUE(source.IsPlaying());
    scene.StepFrame();
    EXPECT_FALSE(source.IsPlaying());
}

} // namespace
