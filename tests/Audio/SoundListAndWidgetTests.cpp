// The sound list as the game ships it and as a broken file reports itself; the automatic click of UI presses
// heard (or not) in the null device's output; and the one-button sound switch.
#include "Audio/AudioTestSupport.h"

#include "Audio/AudioAutoButton.h"
#include "Audio/SoundToggleWidget.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Rectangle.h"

#include <gtest/gtest.h>

namespace
{
using namespace AudioTests;
using VLAudio::AudioSoundList;

// The first tests load sound lists, from the shipped file or from JSON built by ListWith, and
// check either the finished list or the error text. The later ones run on AudioFixture:
// AutoButtonTest starts the service with the shipped list, builds a canvas with two buttons,
// queues pointer presses and measures the loudest captured sample. The toggle test calls the
// widget's methods directly and compares its two objects with the manager's switches. Log echo is
// one setting for the whole program, so a test that turns it off while loading turns it on again.
TEST(AudioSoundList, TheGamesListHasEverySoundWithItsClipAndVolume)
{
    Engine::Log::SetEchoToStandardError(false);
    const AudioSoundList::LoadResult loaded =
        AudioSoundList::LoadFile(std::string(SCOOPS_ASSETS_DIR) + "/audio/sounds.json", SCOOPS_ASSETS_DIR);
    Engine::Log::SetEchoToStandardError(true);
    // Ends the test on a failed load, because every check below reads through loaded.list.
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    for (const std::string_view name : AudioSoundList::NAMES)
    {
        const VLAudio::AudioClipReference* sound = loaded.list->Find(name);
        ASSERT_NE(sound, nullptr) << name;
        EXPECT_TRUE(sound->HasClip()) << name;
    }
    EXPECT_FLOAT_EQ(loaded.list->ButtonPositive.volume, 0.9f);
    EXPECT_EQ(loaded.list->ButtonPositive.audioClip->Name(), "ButtonPositive");
    // The clip's own name need not match the name of the sound that uses it: MusicMain plays
    // MusicMainLoop.
    EXPECT_EQ(loaded.list->MusicMain.audioClip->Name(), "MusicMainLoop");
    EXPECT_EQ(loaded.list->Find("NoSuchSound"), nullptr);
}

// A list whose every entry has no clip, with one entry replaced.
std::string ListWith(int index, const std::string& entry)
{
    std::string text = R"({ "sounds": [)";
    for (size_t i = 0; i < AudioSoundList::NAMES.size(); ++i)
    {
        text += i == 0 ? "" : ", ";
        // The replacement goes in as raw JSON, so it may be malformed in any way a case needs. An
        // index of -1 matches no position and leaves every entry plain.
        text += static_cast<int>(i) == index ? entry : R"({ "name": ")" + std::string(AudioSoundList::NAMES[i]) + "\" }";
    }
    return text + "] }";
}

TEST(AudioSoundList, ABrokenListNamesTheFileAndTheField)
{
    struct Case
    {
        std::string text;
        const char* expected;
    };
    // The expected text is only a fragment of the message. "sounds[4].file: " for the missing file
    // pins the field and leaves the reason after it open.
    const Case cases[] = {
        {"{ not json", "not valid JSON"},
        {R"({ "sound": [] })", "top level: unknown field 'sound'"},
        {R"({ "sounds": [] })", "sounds: 0 entries"},
        {ListWith(1, R"({ "name": "ButtonNegative" })"), "sounds[1].name: 'ButtonNegative' is out of order"},
        {ListWith(2, R"({ "name": "Boing" })"), "sounds[2].name: 'Boing' is not a sound of the list"},
        {ListWith(0, R"({ "name": "Example", "volume": "loud" })"), "sounds[0].volume: must be a number"},
        {ListWith(0, R"({ "name": "Example", "volume": 9 })"), "sounds[0].volume: 9 is outside 0..4"},
        {ListWith(3, R"({ "name": "AutoButton", "fiel": "x.wav" })"), "sounds[3]: unknown field 'fiel'"},
        {ListWith(4, R"({ "name": "UpgradeButton", "file": "sounds/Missing.wav" })"), "sounds[4].file: "},
        {ListWith(4, R"({ "name": "UpgradeButton", "file": 3 })"), "sounds[4].file: must be the path"},
    };
    Engine::Log::SetEchoToStandardError(false);
    for (const Case& c : cases)
    {
        const AudioSoundList::LoadResult loaded = AudioSoundList::FromJson(c.text, "broken.json", SCOOPS_ASSETS_DIR);
        EXPECT_FALSE(loaded.Ok()) << c.text;
        // The name passed to FromJson has to appear in the error although the text came from
        // memory, so a message always leads back to its source.
        EXPECT_NE(loaded.error.find("sound list 'broken.json': "), std::string::npos) << loaded.error;
        EXPECT_NE(loaded.error.find(c.expected), std::string::npos) << loaded.error;
    }
    const AudioSoundList::LoadResult missing = AudioSoundList::LoadFile("/no/such/sounds.json", SCOOPS_ASSETS_DIR);
    EXPECT_NE(missing.error.find("'/no/such/sounds.json': cannot open the file"), std::string::npos);
    Engine::Log::SetEchoToStandardError(true);

    const AudioSoundList::LoadResult withoutClips = AudioSoundList::FromJson(ListWith(-1, ""), "none.json", "");
    ASSERT_TRUE(withoutClips.Ok()) << "a sound may have no clip";
    EXPECT_FALSE(withoutClips.list->Talk.HasClip());
    // An entry that gives no volume plays at full level.
    EXPECT_FLOAT_EQ(withoutClips.list->Talk.volume, 1.0f);
}

// A root canvas that clicks, on the default 540 x 960 screen, with two buttons side by side.
class AutoButtonTest : public AudioFixture
{
protected:
    AutoButtonTest()
    {
        const AudioSoundList::LoadResult loaded =
            AudioSoundList::LoadFile(std::string(SCOOPS_ASSETS_DIR) + "/audio/sounds.json", SCOOPS_ASSETS_DIR);
        // The shipped list replaces the fixture's made-up one, so the tests hear the real click.
        // Start() falls back to the fixture's list if it is given null.
        Start(loaded.list);
        Engine::SceneObject& canvas = m_scene->CreateObject("Canvas");
        canvas.AddComponent<Engine::UI::Canvas>();
        // One component on the canvas serves both buttons; neither button has a sound component of
        // its own, and the quiet one opts out by its tag.
        canvas.AddComponent<VLAudio::AudioAutoButton>();
        m_plain = &MakeButton(canvas, "Plain", -135.0f);
        m_quiet = &MakeButton(canvas, "Quiet", 135.0f);
        m_quiet->SetTag(VLAudio::AudioAutoButton::DONT_TRIGGER_TAG);
        m_scene->StepFrame();
    }

    // The button is 200 x 200 and x shifts it sideways from the middle of its parent. The pixel
    // constants below depend on these numbers.
    Engine::SceneObject& MakeButton(Engine::SceneObject& canvas, const std::string& name, float x)
    {
        Engine::SceneObject& button = m_scene->CreateObject(name, &canvas.GetTransform());
        button.AddComponent<Engine::UI::Rectangle>(Engine::UI::RectangleSettings{.sizeDelta = {200, 200}});
        button.GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
        button.AddComponent<Engine::UI::Image>();
        button.AddComponent<Engine::UI::Button>();
        return button;
    }

    // The loudest sample of the half second after a press at this pixel.
    float PeakAfterPressAt(Engine::Vector2 pixel)
    {
        // Remembers where the capture stands before the press, so sound from earlier presses is
        // left out of the peak.
        const std::int64_t from = m_device->CapturedFrames();
        m_scene->GetPointers().QueuePress(0, pixel);
        m_scene->StepFrame();
        // The release is queued one frame after the press, so the two arrive in separate frames as
        // with a real finger.
        m_scene->GetPointers().QueueRelease(0, pixel);
        m_scene->StepFrames(30);
        return PeakSince(from);
    }

    // The middle of the 540 x 960 screen is (270, 480), and the buttons sit 135 to either side:
    // 270 - 135 = 135 and 270 + 135 = 405. Each is 200 wide, so they cover 35 to 235 and 305 to
    // 505 with a gap between them.
    static constexpr Engine::Vector2 PLAIN_PIXEL{135.0f, 480.0f};
    static constexpr Engine::Vector2 QUIET_PIXEL{405.0f, 480.0f};
    Engine::SceneObject* m_plain = nullptr;
    Engine::SceneObject* m_quiet = nullptr;
};

TEST_F(AutoButtonTest, APressOnAControlIsHeardOnlyWhileSoundEffectsAreOn)
{
    EXPECT_GT(PeakAfterPressAt(PLAIN_PIXEL), 0.05f) << "the click sounds in the output";
    // Also makes the next measurement valid: a click still sounding would leak into the peak
    // expected to be 0.
    EXPECT_EQ(Source(2).OneShotsPlaying(), 0) << "once, and over";

    Manager().SetSFXEnabled(false);
    EXPECT_EQ(PeakAfterPressAt(PLAIN_PIXEL), 0.0f) << "the music-only snapshot silences the effects";
}

TEST_F(AutoButtonTest, ATaggedControlOrAPressOnNothingMakesNoClick)
{
    EXPECT_EQ(PeakAfterPressAt(QUIET_PIXEL), 0.0f);
    // Between the two buttons sideways and far outside their height, which runs from 380 to 580,
    // so no control is hit.
    EXPECT_EQ(PeakAfterPressAt({270.0f, 900.0f}), 0.0f);
    // A control check: the same setup does click on an ordinary button, so the silence above is
    // not a click that never works.
    EXPECT_GT(PeakAfterPressAt(PLAIN_PIXEL), 0.05f);
}

TEST_F(AudioFixture, TheSoundToggleSwitchesMusicAndEffectsTogetherFollowingTheMusic)
{
    Start();
    Engine::SceneObject& widget = m_scene->CreateObject("SoundToggle");
    Engine::SceneObject& on = m_scene->CreateObject("On", &widget.GetTransform());
    Engine::SceneObject& off = m_scene->CreateObject("Off", &widget.GetTransform());
    auto& toggle = widget.AddComponent<VLAudio::SoundToggleWidget>(VLAudio::SoundToggleWidget::Settings{&on, &off});
    // Makes the switches disagree, music on and effects off. The widget must then show its on
    // object, because it follows the music.
    Manager().SetSFXEnabled(false);
    m_scene->StepFrame();
    EXPECT_TRUE(on.IsActiveSelf());
    EXPECT_FALSE(off.IsActiveSelf());

    (*toggle.FindMethod(VLAudio::SoundToggleWidget::ON_PRESSED_METHOD))();
    // The press turns music from on to off and sets the effects to the same value, rather than
    // flipping each switch: flipping would have turned the effects on.
    EXPECT_FALSE(Manager().GetMusicEnabled());
    EXPECT_FALSE(Manager().GetSFXEnabled());
    EXPECT_FALSE(on.IsActiveSelf());
    EXPECT_TRUE(off.IsActiveSelf());
    EXPECT_EQ(CurrentSnapshot(), "none");

    // Calls the method directly instead of looking it up by name; the press now brings both
    // switches back on, although effects were off when the test began.
    toggle.OnMusicTooglePressed();
    EXPECT_TRUE(Manager().GetMusicEnabled());
    EXPECT_TRUE(Manager().GetSFXEnabled());
    EXPECT_TRUE(on.IsActiveSelf());
    EXPECT_EQ(CurrentSnapshot(), "all");
}

} // namespace
