// The mixer on its own: group volumes and snapshots in the output, transitions over time, muting, and the voice
// pool's handles and its choice of a voice to give up when every one is busy.
#include "AudioTestSupport.h"

#include "Engine/Base/Log.h"

using namespace AudioTest;

namespace
{

// Drives a mixer over a capturing null device and measures what comes out. The fixture gives the
// device to the mixer but keeps a raw pointer to it, so that each update can be followed by a look
// at the newly captured frames. Clips hold one constant level, so the expected output is the clip
// level times the volumes above it, summed over the voices. Derived fixtures change the settings
// or add test parameters, and the voice pool test builds its own mixer with three voices.
class MixerTest : public ::testing::Test
{
protected:
    explicit MixerTest(MixerSettings settings = {})
    {
        auto device = std::make_unique<NullAudioDevice>(NullAudioDeviceSettings{.capture = true});
        // Taken before the unique_ptr is moved away. The mixer owns the device, so the pointer is
        // good only as long as the mixer lives.
        m_device = device.get();
        m_mixer = std::make_unique<Mixer>(MixerAsset::Default(), std::move(device), settings);
    }

    // One scene frame's worth of sound, and the peak of that frame's left channel.
    float Frame()
    {
        // Noted before the update, so that the peak covers only the sound this update produced.
        const std::int64_t before = m_device->CapturedFrames();
        m_mixer->Update(1.0 / 60.0);
        return LeftPeak(m_device->CapturedSince(before));
    }
    float Frames(int count)
    {
        float level = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            // Each pass overwrites the level, so the caller gets the last frame's peak and earlier
            // frames only let time pass.
            level = Frame();
        }
        return level;
    }
    SnapshotId Snapshot(const char* name) const { return m_mixer->FindSnapshot(name); }

    NullAudioDevice* m_device = nullptr;
    std::unique_ptr<Mixer> m_mixer;
};

TEST_F(MixerTest, GroupsAreListedMasterMusicSfxWithMusicAndSfxFeedingMaster)
{
    ASSERT_EQ(m_mixer->GroupCount(), 3);
    EXPECT_EQ(m_mixer->GroupName(m_mixer->Group(0)), "Master");
    EXPECT_EQ(m_mixer->GroupName(m_mixer->Group(1)), "Music");
    EXPECT_EQ(m_mixer->GroupName(m_mixer->Group(2)), "SFX");
    // The root has no parent, which shows as an invalid id; an unknown group name gives one too.
    EXPECT_FALSE(m_mixer->GroupParent(m_mixer->Group(0)).IsValid());
    EXPECT_EQ(m_mixer->GroupParent(m_mixer->Group(1)), m_mixer->RootGroup());
    EXPECT_EQ(m_mixer->GroupParent(m_mixer->Group(2)), m_mixer->RootGroup());
    EXPECT_FALSE(m_mixer->FindGroup("Voices").IsValid());
}

TEST_F(MixerTest, OutputIsHeardWhileAClipPlaysAndSilentWhenItsSnapshotVolumeIsZero)
{
    const MixerGroupId sfx = m_mixer->FindGroup("SFX");
    const MixerGroupId music = m_mixer->FindGroup("Music");
    m_mixer->StartVoice({.clip = ConstantClip(10.0), .group = sfx});
    m_mixer->StartVoice({.clip = ConstantClip(10.0, 0.125f), .group = music});
    // 0.25 from the effects clip plus 0.125 from the music clip. These values are exact in binary,
    // so equality can be tested without a tolerance.
    EXPECT_EQ(Frame(), 0.375f);
    // For a constant signal the RMS level equals the peak; the tolerance covers rounding in the
    // sum of squares.
    EXPECT_NEAR(RmsLevel(m_device->Captured()), 0.375f, 1e-6f);

    m_mixer->TransitionTo(Snapshot("music")); // effects silent
    // Only the second frame is measured, so a remainder of the old level in the first one does not
    // count.
    EXPECT_EQ(Frames(2), 0.125f);
    m_mixer->TransitionTo(Snapshot("sfx")); // music silent
    EXPECT_EQ(Frames(2), 0.25f);
    m_mixer->TransitionTo(Snapshot("none"));
    EXPECT_EQ(Frames(2), 0.0f);
    EXPECT_EQ(m_mixer->ActiveVoiceCount(), 2) << "silenced groups play on";
    m_mixer->TransitionTo(Snapshot("all"));
    EXPECT_EQ(Frames(2), 0.375f);
    EXPECT_EQ(m_mixer->CurrentSnapshot(), Snapshot("all"));

    m_mixer->SetGroupVolume(m_mixer->RootGroup(), 0.5f); // the root scales every group under it
    // 0.5 times the 0.375 of both clips.
    EXPECT_EQ(Frames(2), 0.1875f);
}

TEST_F(MixerTest, MutingSilencesEverythingWithoutStoppingIt)
{
    const VoiceHandle voice = m_mixer->StartVoice({.clip = ConstantClip(10.0)});
    EXPECT_EQ(Frame(), 0.25f);
    m_mixer->SetMuted(true);
    Frame(); // fades out within a few milliseconds
    EXPECT_EQ(Frame(), 0.0f);
    EXPECT_TRUE(m_mixer->IsVoiceActive(voice));
    m_mixer->SetMuted(false);
    Frame();
    EXPECT_EQ(Frame(), 0.25f);
}

struct TransitionCase
{
    TransitionCurve curve;
    float atAQuarter; // the music group's volume a quarter of the way through a fade from 1 to 0
};

// Adds only the parameter interface, because MixerTest already derives from ::testing::Test and
// TestWithParam would bring in a second copy of that base.
class SnapshotTransition : public MixerTest, public ::testing::WithParamInterface<TransitionCase>
{
};

TEST_P(SnapshotTransition, MovesGroupVolumesOverTimeAndReachesTheTarget)
{
    const MixerGroupId music = m_mixer->FindGroup("Music");
    m_mixer->StartVoice({.clip = ConstantClip(10.0), .group = music});
    Frame();
    // The fade lasts one second, or 60 frames: the checks below fall after 15, 30 and 60 of them.
    m_mixer->TransitionTo(Snapshot("none"), 1.0f, GetParam().curve);
    EXPECT_EQ(m_mixer->GroupVolume(music), 0.0f) << "the target is known at once";
    EXPECT_EQ(m_mixer->CurrentGroupVolume(music), 1.0f);

    Frames(15);
    EXPECT_NEAR(m_mixer->CurrentGroupVolume(music), GetParam().atAQuarter, 1e-3f);
    // Looks at the last 64 samples only, since the peak of a whole falling frame is its louder
    // start. A linear fade drops by 0.25 / 60, about 0.004, within a frame, which is more than the
    // tolerance of 0.002.
    EXPECT_NEAR(LeftPeak(m_device->CapturedSince(m_device->CapturedFrames() - 64)), 0.25f * GetParam().atAQuarter,
                0.002f);
    Frames(15);
    // Both curves pass through one half at the midpoint, so this value needs no parameter.
    EXPECT_NEAR(m_mixer->CurrentGroupVolume(music), 0.5f, 1e-3f);
    Frames(30);
    EXPECT_EQ(m_mixer->CurrentGroupVolume(music), 0.0f);
    EXPECT_EQ(Frame(), 0.0f);
    EXPECT_EQ(m_mixer->CurrentGroupVolume(m_mixer->RootGroup()), 1.0f) << "the none snapshot keeps master at 1";
}

// The eased fade has covered 0.15625 of the way after a quarter of the time, which equals 3t² -
// 2t³ at t = 0.25, so the volume is still 0.84375.
INSTANTIATE_TEST_SUITE_P(Mixer, SnapshotTransition,
                         ::testing::Values(TransitionCase{TransitionCurve::Linear, 0.75f},
                                           TransitionCase{TransitionCurve::Eased, 1.0f - 0.15625f}));

// With a pool of one, the second voice has to reuse the first one's slot.
class SingleVoiceMixerTest : public MixerTest
{
protected:
    SingleVoiceMixerTest() : MixerTest(MixerSettings{.voiceCount = 1}) {}
};

TEST_F(SingleVoiceMixerTest, AHandleGoesStaleWhenItsVoiceEndsAndNeverReachesTheSlotsNextVoice)
{
    const VoiceHandle first = m_mixer->StartVoice({.clip = ConstantClip(0.1)});
    ASSERT_FALSE(first.IsNone());
    // The clip of 0.1 s lasts six frames, so the voice is still active after five and has ended
    // after seven.
    Frames(5);
    EXPECT_TRUE(m_mixer->IsVoiceActive(first));
    Frames(2);
    EXPECT_FALSE(m_mixer->IsVoiceActive(first));
    EXPECT_EQ(m_mixer->VoicePosition(first), 0);

    const VoiceHandle second = m_mixer->StartVoice({.clip = ConstantClip(1.0)});
    // The slot is the same and only the generation tells the two handles apart.
    EXPECT_EQ(second.index, first.index);
    EXPECT_NE(second.generation, first.generation);
    // Any of these three calls would silence the next frame if it reached the new voice.
    m_mixer->StopVoice(first);
    m_mixer->SetVoiceVolume(first, 0.0f);
    m_mixer->SetVoicePaused(first, true);
    EXPECT_EQ(Frame(), 0.25f) << "calls through the stale handle leave the new voice alone";
    EXPECT_TRUE(m_mixer->IsVoiceActive(second));

    m_mixer->StopVoice(second);
    EXPECT_FALSE(m_mixer->IsVoiceActive(second)) << "a stopped voice is gone at once";
}

TEST(MixerVoicePool, WhenEveryVoiceIsBusyTheOldestOneShotMakesRoom)
{
    Mixer mixer(MixerAsset::Default(), std::make_unique<NullAudioDevice>(), MixerSettings{.voiceCount = 3});
    const VoiceHandle music = mixer.StartVoice({.clip = ConstantClip(5.0)});
    const VoiceHandle olderShot = mixer.StartVoice({.clip = ConstantClip(5.0), .oneShot = true});
    const VoiceHandle newerShot = mixer.StartVoice({.clip = ConstantClip(5.0), .oneShot = true});
    mixer.Update(0.1);

    // The music voice is older than both shots but is not a one-shot, so the place taken is that
    // of olderShot.
    const VoiceHandle click = mixer.StartVoice({.clip = ConstantClip(0.1), .oneShot = true});
    EXPECT_FALSE(click.IsNone());
    EXPECT_FALSE(mixer.IsVoiceActive(olderShot));
    EXPECT_TRUE(mixer.IsVoiceActive(newerShot));
    EXPECT_TRUE(mixer.IsVoiceActive(music));

    // The one-shots left are newerShot and the click; newerShot started first and gives way.
    const VoiceHandle loop = mixer.StartVoice({.clip = ConstantClip(5.0)});
    EXPECT_FALSE(mixer.IsVoiceActive(newerShot)) << "a clip of a source may take a one-shot's place too";
    mixer.Update(0.1);

    // Now no voice is a one-shot: a new one is refused, and says so.
    mixer.StopVoice(click);
    mixer.Update(0.1);
    // Fills the place the click left, so that all three voices now belong to clips that are not
    // one-shots.
    mixer.StartVoice({.clip = ConstantClip(5.0)});
    Engine::Log::Capture log;
    const VoiceHandle refused = mixer.StartVoice({.clip = ConstantClip(5.0, 0.25f, 44100, "Extra")});
    EXPECT_TRUE(refused.IsNone());
    EXPECT_TRUE(log.Contains("Audio: all 3 voices are busy; 'Extra' is not played"));
    EXPECT_TRUE(mixer.IsVoiceActive(loop));
}

TEST_F(MixerTest, OddVolumesAndPitchesAreClampedRatherThanTrusted)
{
    EXPECT_EQ(Mixer::SaneVolume(-1.0f), 0.0f);
    EXPECT_EQ(Mixer::SaneVolume(std::nanf("")), 0.0f);
    EXPECT_EQ(Mixer::SaneVolume(100.0f), MixerAsset::MAXIMUM_VOLUME);
    EXPECT_EQ(Mixer::SanePitch(-2.0f), 0.0f);
    // A NaN pitch becomes normal speed, while a NaN volume becomes silence.
    EXPECT_EQ(Mixer::SanePitch(std::nanf("")), 1.0f);

    const VoiceHandle held = m_mixer->StartVoice({.clip = ConstantClip(0.1), .pitch = 0.0f});
    // Half a second, five times the length of the clip at normal pitch.
    Frames(30);
    EXPECT_TRUE(m_mixer->IsVoiceActive(held)) << "pitch 0 holds a voice where it is";
    EXPECT_EQ(m_mixer->VoicePosition(held), 0);
}

TEST_F(MixerTest, TheOutputStageLimitsASumAboveFullScale)
{
    for (int i = 0; i < 6; ++i)
    {
        m_mixer->StartVoice({.clip = ConstantClip(1.0, 0.5f)});
    }
    // Six voices at 0.5 add up to 3.0, and the output has to stop at 1.0.
    EXPECT_EQ(Frame(), 1.0f);
}

} // namespace
