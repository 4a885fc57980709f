// Clip files: a clip survives a JSON round trip (text and file), keys may leave their tangents to the curve's
// mode, and a broken file gives one message naming the file and the field, also written to the log.
#include "Engine/Animation/AnimationClip.h"
#include "Engine/Base/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
using namespace Engine;

// Builds a clip with the values that are hardest to carry through JSON: a looping flag, an empty
// path (the object itself), a nested path, a colour channel, step tangents of both signs and
// events added out of order. RoundTripsThroughTextAndFile compares what is read back with this
// clip, so a new feature of the format needs an example here to be covered.
AnimationClip RichClip()
{
    AnimationClip clip("PlaceScoop", 1.5f, true);
    // The curves of the list go to the axes in order: the first drives position.x, the second
    // position.y. No curve is made for z, so the clip leaves that axis alone.
    clip.AddCurves("", "position", {Curve::Linear(0, 0, 1.5f, 3), Curve::EaseInOut(0, 1, 1, 2)});
    // A key is time, value, in tangent, out tangent. 1/3 has no finite decimal form, so it shows
    // whether numbers are written with enough digits to compare equal when read back. The step
    // tangent is infinite, which a JSON number cannot express; the format uses the words "inf" and
    // "-inf" for it.
    clip.AddCurve("Arm/Hand", "rotation.y", Curve({{0, 0, 0, 0.1f}, {0.7f, -180, 1.0f / 3.0f, Curve::STEP_TANGENT}}));
    clip.AddCurve("Flag", "active", Curve::FromPoints({{0, 0}, {0.5f, 1}}, TangentMode::Step));
    clip.AddCurve("", "field:m_colour.a", Curve({{0.25f, 0.1f, -Curve::STEP_TANGENT, 0}}));
    clip.AddCurve("", "field:m_scoopBlend", Curve::FromPoints({{0, 0}, {0.4f, 1}, {1.5f, 0.3f}}, TangentMode::Smooth));
    clip.AddEvent(0.8f, "AnimEventDropIceCream");
    // Added after the event at 0.8 but earlier in time, so that the check on the front event below
    // proves sorting and not just insertion order.
    clip.AddEvent(0.0f, "Begin");
    return clip;
}

// Gives a folder with the process id in its name, so test programs running at the same time do not
// delete each other's files. Tests within one process get the same folder and remove it when they
// end, which is why it is created again on each call.
std::filesystem::path TempFolder()
{
    auto folder = std::filesystem::temp_directory_path() / ("scoops-anim-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(AnimationClipJson, RoundTripsThroughTextAndFile)
{
    const AnimationClip original = RichClip();
    const AnimationClip::LoadResult fromText = AnimationClip::FromJson(original.ToJson(), "memory");
    // An assertion, not an expectation: on failure the clip pointer is null, and the next line
    // would dereference it.
    ASSERT_TRUE(fromText.Ok()) << fromText.error;
    EXPECT_EQ(*fromText.clip, original);

    const auto path = TempFolder() / "round-trip.json";
    ASSERT_TRUE(original.SaveFile(path.string()));
    const AnimationClip::LoadResult fromFile = AnimationClip::LoadFile(path.string());
    ASSERT_TRUE(fromFile.Ok()) << fromFile.error;
    EXPECT_EQ(*fromFile.clip, original);
    EXPECT_EQ(fromFile.clip->Events().front().method, "Begin"); // events keep time order
    std::filesystem::remove_all(path.parent_path());
}

TEST(AnimationClipJson, ReadsTheShortFormWithDefaults)
{
    const auto path = TempFolder() / "Customer-Intro-01.json";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before LoadFile opens it; a named stream would have to be closed first.
    std::ofstream(path) << R"({
        "length": 2,
        "curves": [
            { "property": "scale.y", "keys": [[0, 1], [1, 3], [2, 1]] },
            { "path": "Fog", "property": "field:m_alpha", "tangents": "flat", "keys": [[0, 0], [2, 1]] },
            { "property": "position.z", "tangents": "step", "keys": [[0, 1], [1, 2, 0, 0]] }
        ]
    })";
    const AnimationClip::LoadResult result = AnimationClip::LoadFile(path.string());
    ASSERT_TRUE(result.Ok()) << result.error;
    const AnimationClip& clip = *result.clip;
    EXPECT_EQ(clip.Name(), "Customer-Intro-01"); // named after the file
    EXPECT_FALSE(clip.IsLooping());
    EXPECT_TRUE(clip.Events().empty());
    ASSERT_EQ(clip.Curves().size(), 3u);
    EXPECT_EQ(clip.Curves()[0].path, "");
    // Halfway between the keys (0, 1) and (1, 3), a straight line gives 1 + 0.5 * 2 = 2.
    EXPECT_NEAR(clip.Curves()[0].curve.Evaluate(0.5f), 2.0f, 1e-5f); // linear by default
    EXPECT_EQ(clip.Curves()[1].target.kind, AnimatedProperty::Kind::Field);
    EXPECT_EQ(clip.Curves()[1].target.field, "m_alpha");
    // Time 0.5 is a quarter of the way from 0 to 2. With flat tangents the curve gives 3 * 0.25^2
    // - 2 * 0.25^3 = 0.1875 - 0.03125 = 0.15625, where a straight line would give 0.25.
    EXPECT_NEAR(clip.Curves()[1].curve.Evaluate(0.5f), 0.15625f, 1e-5f); // flat: eases in
    // The second key keeps its own tangents; the first takes the step.
    EXPECT_FLOAT_EQ(clip.Curves()[2].curve.Evaluate(0.9f), 1.0f);
    // An infinite out tangent is how a step is stored: the value of the first key, 1, holds right
    // up to the next key at time 1, hence the 1 at time 0.9 above.
    EXPECT_TRUE(std::isinf(clip.Curves()[2].curve.Keys()[0].outTangent));
    EXPECT_FLOAT_EQ(clip.Curves()[2].curve.Keys()[1].inTangent, 0.0f);
    std::filesystem::remove_all(path.parent_path());
}

TEST(AnimatedProperty, ParsesTheNamesOfTheFormat)
{
    using Kind = AnimatedProperty::Kind;
    // The element is the index of the letter after the dot: x, y, z, w count from 0 to 3, and
    // colour channels count the same way, so b is 2.
    EXPECT_EQ(AnimatedProperty::Parse("position.y"), (AnimatedProperty{.kind = Kind::Position, .element = 1}));
    EXPECT_EQ(AnimatedProperty::Parse("rotation.z"), (AnimatedProperty{.kind = Kind::Rotation, .element = 2}));
    EXPECT_EQ(AnimatedProperty::Parse("scale.x"), (AnimatedProperty{.kind = Kind::Scale, .element = 0}));
    EXPECT_EQ(AnimatedProperty::Parse("active"), (AnimatedProperty{.kind = Kind::Active}));
    EXPECT_EQ(AnimatedProperty::Parse("field:m_alpha"), (AnimatedProperty{.kind = Kind::Field, .field = "m_alpha"}));
    EXPECT_EQ(AnimatedProperty::Parse("field:m_colour.b"),
              (AnimatedProperty{.kind = Kind::Field, .field = "m_colour", .element = 2}));
    // Parsing looks at the name alone and accepts w on any field. Whether the field really has
    // that element comes out when the clip meets a component: the controller tests report
    // "field:m_turn.w" on a rotation.
    EXPECT_EQ(AnimatedProperty::Parse("field:m_q.w"),
              (AnimatedProperty{.kind = Kind::Field, .field = "m_q", .element = 3}));
    // The rejected names cover a missing axis, an axis or letter the property does not have, a
    // misspelling, an element on the flag, an empty field name, a wrong capital and the empty
    // string.
    for (const char* bad : {"position", "position.w", "positon.x", "rotation.r", "active.x", "field:", "field:.x",
                            "field:m_alpha.q", "Position.x", ""})
    {
        EXPECT_FALSE(AnimatedProperty::Parse(bad).has_value()) << bad;
    }
}

struct BrokenCase
{
    std::string name;
    std::string text;
    // The complete expected text, compared for equality both with the result's error and with the
    // log line.
    std::string message;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// BrokenCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* out)
{
    *out << c.name;
}

class BrokenClipFile : public testing::TestWithParam<BrokenCase>
{
};

TEST_P(BrokenClipFile, GivesOneMessageNamingTheFileAndTheField)
{
    const BrokenCase& c = GetParam();
    // The errors are expected here, so they are kept out of the test output. The setting outlives
    // this test, so it is switched back at the end.
    Log::SetEchoToStandardError(false);
    // Must exist before the clip is read, since it collects the lines logged from here on.
    Log::Capture capture;
    const AnimationClip::LoadResult result = AnimationClip::FromJson(c.text, "clips/broken.json");
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.clip, nullptr);
    EXPECT_EQ(result.error, c.message);
    // Exactly one line, even for text with two problems. It is an assertion because the next lines
    // index the first entry.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(capture.Lines()[0].text, c.message);
    Log::SetEchoToStandardError(true);
}

// Has to match the source name that GivesOneMessageNamingTheFileAndTheField passes to FromJson.
const std::string FILE_PREFIX = "animation clip 'clips/broken.json': ";

// Places are written with dots for members and indices from zero: 'curves[0].keys[0][1]' is the
// value of the first key of the first curve. Some cases also fix the order of the checks: the
// curve with "propety" lacks its property too, yet the unknown field is what gets reported. The
// cases run under their position in this table, so inserting one in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenClipFile,
    testing::Values(
        BrokenCase{"missing length", R"({"loop": true})", FILE_PREFIX + "field 'length': missing"},
        BrokenCase{"length of the wrong type", R"({"length": "1"})",
                   FILE_PREFIX + "field 'length': expected a number, found a string"},
        BrokenCase{"loop of the wrong type", R"({"length": 1, "loop": 1})",
                   FILE_PREFIX + "field 'loop': expected true or false, found a number"},
        BrokenCase{"negative length", R"({"length": -1})",
                   FILE_PREFIX + "field 'length': must be zero or more, found -1"},
        BrokenCase{"unknown property", R"({"length": 1, "curves": [{"property": "positon.x", "keys": []}]})",
                   FILE_PREFIX + "field 'curves[0].property': unknown property \"positon.x\""},
        BrokenCase{
            "axis a transform does not have",
            R"({"length": 1, "curves": [{"property": "scale.x", "keys": []}, {"property": "scale.w", "keys": []}]})",
            FILE_PREFIX + "field 'curves[1].property': unknown property \"scale.w\""},
        BrokenCase{"missing keys", R"({"length": 1, "curves": [{"property": "active"}]})",
                   FILE_PREFIX + "field 'curves[0].keys': missing"},
        BrokenCase{
            "key of the wrong shape", R"({"length": 1, "curves": [{"property": "active", "keys": [[0, 1], [1]]}]})",
            FILE_PREFIX + "field 'curves[0].keys[1]': expected [time, value] or [time, value, inTangent, outTangent]"},
        BrokenCase{"key value of the wrong type",
                   R"({"length": 1, "curves": [{"property": "active", "keys": [[0, true]]}]})",
                   FILE_PREFIX + "field 'curves[0].keys[0][1]': expected a number, found a boolean"},
        BrokenCase{"unknown tangent word",
                   R"({"length": 1, "curves": [{"property": "active", "keys": [[0, 1, "up", 0]]}]})",
                   FILE_PREFIX + "field 'curves[0].keys[0][2]': expected a number, \"inf\" or \"-inf\", found \"up\""},
        BrokenCase{"event outside the clip", R"({"length": 1, "events": [{"time": 2, "method": "Drop"}]})",
                   FILE_PREFIX + "field 'events[0].time': 2 is outside the clip (0 to 1)"},
        BrokenCase{"event without a method", R"({"length": 1, "events": [{"time": 0.5}]})",
                   FILE_PREFIX + "field 'events[0].method': missing"},
        BrokenCase{"misspelt field", R"({"length": 1, "looping": true})",
                   FILE_PREFIX + "field 'looping': unknown field"},
        BrokenCase{"misspelt field in a curve", R"({"length": 1, "curves": [{"propety": "active", "keys": []}]})",
                   FILE_PREFIX + "field 'curves[0].propety': unknown field"},
        BrokenCase{"curves not an array", R"({"length": 1, "curves": {}})",
                   FILE_PREFIX + "field 'curves': expected an array, found an object"},
        BrokenCase{"top level not an object", R"([1, 2])",
                   FILE_PREFIX + "field '(top level)': expected an object, found an array"},
        BrokenCase{
            "a second curve on one property",
            R"({"length": 1, "curves": [{"property": "active", "keys": []}, {"property": "active", "keys": []}]})",
            FILE_PREFIX + "field 'curves[1]': a second curve on the same path and property"}));

TEST(AnimationClipJson, TextThatIsNotJsonAndMissingFilesAreReported)
{
    Log::SetEchoToStandardError(false);
    // The text breaks off after the colon. Only the start of the message is compared, so the
    // details of the syntax error may change freely.
    const AnimationClip::LoadResult notJson = AnimationClip::FromJson("{ \"length\": ", "clips/cut.json");
    EXPECT_FALSE(notJson.Ok());
    EXPECT_TRUE(notJson.error.starts_with("animation clip 'clips/cut.json': not valid JSON: ")) << notJson.error;

    // A file that cannot be opened gets its own message, with the path as given, and is not
    // mistaken for bad JSON.
    const AnimationClip::LoadResult missing = AnimationClip::LoadFile("/nonexistent/scoops/clip.json");
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(missing.error, "animation clip '/nonexistent/scoops/clip.json': cannot open the file");
    Log::SetEchoToStandardError(true);
}

} // namespace
