// The pointer recording: a run's applied events written frame by frame read back as the same events in the same
// frames, played back into a scene as the same pointer states, and a file that is not exactly a recording refused
// with one message naming the line.
#include "Engine/Base/Log.h"
#include "Engine/Input/PointerRecording.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using namespace Engine;

// Takes pointer recordings through a full round trip. A scripted finger queues events from the
// scene's pointer source, the recorder hook hands each frame's events to a writer, and the
// finished file is loaded and fed by a player into a second scene, whose states must match frame
// by frame. Malformed texts go straight to the parser, without a file, and each must be refused
// with a single message. Files on disk carry the process id in their names, so test processes
// running side by side don't overwrite each other's.
std::string TempPath(const std::string& name)
{
    return testing::TempDir() + "/pointer-recording-" + std::to_string(getpid()) + "-" + name;
}

// Binary mode keeps line ends as they are on disk, so the result can be compared byte for byte
// with generated text. A file that can't be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The log's lines of one test, kept off standard error.
class QuietLog
{
public:
    QuietLog() { Log::SetEchoToStandardError(false); }
    // The echo is a switch shared by the whole process. Restoring it in the destructor also covers
    // a test that an ASSERT leaves early.
    ~QuietLog() { Log::SetEchoToStandardError(true); }
    // A copy would turn the echo back on when it died, while the first object still wanted it off.
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

    bool Says(std::string_view text) const
    {
        for (const LogLine& line : m_capture.Lines())
        {
            if (line.text.find(text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

private:
    // Constructed before the constructor's body runs, so capturing starts with the object. Create
    // a QuietLog before the call whose messages are to be found.
    Log::Capture m_capture;
};

// What a scene's pointer 0 was, frame by frame.
struct Seen
{
    bool down = false;
    bool held = false;
    bool up = false;
    Vector2 position{0.0f};
    // Compares floats exactly, with no tolerance, which is what makes the replay check strict.
    friend bool operator==(const Seen&, const Seen&) = default;
};

Seen Look(const Pointers& pointers, int id)
{
    return {pointers.GetDown(id), pointers.GetHeld(id), pointers.GetUp(id), pointers.Position(id)};
}

// A finger that draws an awkward path: positions that no short decimal writes exactly, off the screen's edge, a
// second finger, a tap within one frame and frames with no event at all.
void AwkwardFinger(Pointers& pointers, int frame)
{
    const float x = 100.0f / 3.0f + static_cast<float>(frame) * 0.1f;
    // Frames count from 1. One event in each of frames 2, 3, 4 and 6 and three in frame 7 make the
    // 7 events expected after loading; frames 1, 5, 8 and 9 have none.
    switch (frame)
    {
    case 2:
        pointers.QueuePress(0, {x, 480.123456789f});
        break;
    case 3:
    case 4:
    case 6:
        // Floats near 12.5 lie about 9.5e-7 apart, so the small term rounds away in frames 3 and 4
        // but moves frame 6 to the neighbouring float. The text must keep those two neighbours
        // apart.
        pointers.QueueMove(0, {x, -12.5f - static_cast<float>(frame) * 1e-7f});
        break;
    case 7:
        // Writing a few fixed decimals would turn 1e-30 into 0 and 959.99994, the float just below
        // 960, into 960.
        pointers.QueuePress(1, {1e-30f, 959.99994f});
        pointers.QueueRelease(1, {1e-30f, 959.99994f});
        pointers.QueueRelease(0, {x, 3.0e7f});
        break;
    default:
        break;
    }
}

TEST(PointerRecording, WrittenRunReadsBackAndReplaysTheSamePointerStates)
{
    const std::string path = TempPath("run.txt");
    std::vector<Seen> recordedFrames;
    {
        Scene scene;
        std::unique_ptr<PointerRecording::Writer> writer =
            PointerRecording::Writer::Open(path, {.screenSize = {540, 960}, .seed = 7});
        ASSERT_NE(writer, nullptr);
        int frame = 0;
        // The counter is raised before use, so the first step is frame 1, matching the numbering
        // in the file.
        scene.GetPointers().SetSource([&](Pointers& pointers) { AwkwardFinger(pointers, ++frame); });
        scene.GetPointers().SetRecorder([&](const std::vector<PointerEvent>& events) { writer->Record(events); });
        // Nine steps run two past the last event, so the recording has to keep quiet frames at its
        // end as well.
        for (int i = 0; i < 9; ++i)
        {
            scene.StepFrame();
            recordedFrames.push_back(Look(scene.GetPointers(), 0));
            recordedFrames.push_back(Look(scene.GetPointers(), 1));
        }
        // Only five of the nine frames have events, so the recorder must also be called with an
        // empty list.
        EXPECT_EQ(writer->FramesRecorded(), 9);
        EXPECT_TRUE(writer->Finish());
    }

    const PointerRecording::LoadResult loaded = PointerRecording::LoadFile(path);
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.recording.header.screenSize, Vector2Int(540, 960));
    EXPECT_EQ(loaded.recording.header.seed, 7u);
    EXPECT_EQ(loaded.recording.frames, 9);
    ASSERT_EQ(loaded.recording.events.size(), 7u);
    EXPECT_EQ(loaded.recording.events.front().frame, 2);
    EXPECT_EQ(loaded.recording.events.back().frame, 7);
    EXPECT_EQ(loaded.recording.ToText(), ReadFile(path)) << "the file is exactly what ToText writes";

    Scene scene;
    // The same screen size as recorded, so positions are not scaled and can be compared exactly.
    PointerRecording::Player player(loaded.recording, {540, 960});
    scene.GetPointers().SetSource([&](Pointers& pointers) { player.Feed(pointers); });
    std::vector<Seen> replayedFrames;
    for (int i = 0; i < 9; ++i)
    {
        // Still false before frames 8 and 9, when every event has been played: the end is set by
        // the frame count, not by the last event.
        EXPECT_FALSE(player.AtEnd()) << "frame " << i + 1;
        scene.StepFrame();
        replayedFrames.push_back(Look(scene.GetPointers(), 0));
        replayedFrames.push_back(Look(scene.GetPointers(), 1));
    }
    EXPECT_TRUE(player.AtEnd());
    EXPECT_EQ(replayedFrames, recordedFrames) << "bit for bit the same positions in the same frames";
    std::remove(path.c_str());
}

TEST(PointerRecording, ReplayOnAnotherScreenSizeScalesThePositions)
{
    PointerRecording recording;
    recording.header.screenSize = {540, 960};
    recording.frames = 1;
    recording.events.push_back({.frame = 1, .event = {PointerEventKind::Press, 0, {270.0f, 240.0f}}});
    // Made before the player because the scaling message is logged while the player is
    // constructed.
    const QuietLog log;
    // 1080 / 540 and 1920 / 960 are both 2, so the press at (270, 240) must arrive at (540, 480).
    PointerRecording::Player player(recording, {1080, 1920});
    EXPECT_TRUE(log.Says("scaled"));
    Scene scene;
    scene.GetPointers().SetSource([&](Pointers& pointers) { player.Feed(pointers); });
    scene.StepFrame();
    EXPECT_EQ(scene.GetPointers().Position(0), Vector2(540.0f, 480.0f));
}

TEST(PointerRecording, WriterWithNothingRecordedStillWritesAWholeFile)
{
    const std::string path = TempPath("empty.txt");
    {
        std::unique_ptr<PointerRecording::Writer> writer = PointerRecording::Writer::Open(path, {});
        ASSERT_NE(writer, nullptr);
        // The destructor finishes the file.
    }
    const PointerRecording::LoadResult loaded = PointerRecording::LoadFile(path);
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.recording.frames, 0);
    EXPECT_TRUE(loaded.recording.events.empty());
    // With no frames to play, the player is at its end before the first feed.
    EXPECT_TRUE(PointerRecording::Player(loaded.recording, {540, 960}).AtEnd());
    std::remove(path.c_str());
}

TEST(PointerRecording, WriterThatCannotMakeItsFileSaysSo)
{
    const QuietLog log;
    // The folder is not created, so the file can't be either, and opening must return null.
    const std::string path = TempPath("no-such-folder/run.txt");
    EXPECT_EQ(PointerRecording::Writer::Open(path, {}), nullptr);
    EXPECT_TRUE(log.Says(path));
}

// One bad text and the complaint expected for it. A line of 0 skips the line check, for text that
// has no line to blame.
struct Refused
{
    const char* what;
    std::string text;
    // The message names this line ("line N") and says this.
    int line;
    const char* says;
};

// GoogleTest finds this function by argument type and prints the case's name with it; otherwise it
// would show the struct as raw bytes.
void PrintTo(const Refused& refused, std::ostream* out)
{
    *out << refused.what;
}

class PointerRecordingRefuses : public testing::TestWithParam<Refused>
{
};

TEST_P(PointerRecordingRefuses, WithOneMessageNamingTheFileAndTheLine)
{
    const Refused& refused = GetParam();
    const PointerRecording::LoadResult result = PointerRecording::Parse(refused.text, "run.txt");
    ASSERT_FALSE(result) << refused.what;
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("run.txt"), std::string::npos) << result.error;
    if (refused.line > 0)
    {
        EXPECT_NE(result.error.find("line " + std::to_string(refused.line) + ":"), std::string::npos) << result.error;
    }
    EXPECT_NE(result.error.find(refused.says), std::string::npos) << result.error;
    // Matters for rows such as "cut short", where good events come before the fault.
    EXPECT_TRUE(result.recording.events.empty()) << "nothing of a refused file is kept";
}

const std::string HEADER = "scoops-pointer-recording 1\nscreen 540 960\nseed 7\n";

INSTANTIATE_TEST_SUITE_P(
    Files, PointerRecordingRefuses,
    testing::Values(
        Refused{"empty", "", 0, "empty"},
        Refused{"another kind of file", "{\"levels\": []}\n", 1, "not a pointer recording"},
        Refused{"a later version", "scoops-pointer-recording 2\nscreen 540 960\nseed 7\nend 0\n", 1, "version '2'"},
        Refused{"no screen", "scoops-pointer-recording 1\nseed 7\nend 0\n", 2, "screen"},
        Refused{"a screen of no size", "scoops-pointer-recording 1\nscreen 0 960\nseed 7\nend 0\n", 2, "screen"},
        Refused{"a negative seed", "scoops-pointer-recording 1\nscreen 540 960\nseed -1\nend 0\n", 3, "seed"},
        Refused{"an unknown kind", HEADER + "1 tap 0 1 2\nend 1\n", 4, "press|move|release"},
        Refused{"a missing word", HEADER + "1 press 0 1\nend 1\n", 4, "press|move|release"},
        Refused{"frame 0", HEADER + "0 press 0 1 2\nend 1\n", 4, "FRAME 1 or more"},
        Refused{"a negative pointer", HEADER + "1 press -1 1 2\nend 1\n", 4, "POINTER 0 or more"},
        Refused{"a position that is no number", HEADER + "1 press 0 nan 2\nend 1\n", 4, "finite"},
        Refused{"trailing text in a number", HEADER + "1 press 0 1.5px 2\nend 1\n", 4, "finite"},
        Refused{"two spaces", HEADER + "1 press  0 1 2\nend 1\n", 4, "single spaces"},
        Refused{"frames going back", HEADER + "3 press 0 1 2\n2 move 0 1 2\nend 3\n", 5, "go forwards"},
        Refused{"an end before the last event", HEADER + "5 press 0 1 2\nend 4\n", 5, "frame 5"},
        Refused{"text after the end", HEADER + "end 0\n1 press 0 1 2\n", 5, "nothing may follow"},
        Refused{"cut short", HEADER + "1 press 0 1 2\n2 move 0 3 4\n", 5, "cut short"}),
    [](const testing::TestParamInfo<Refused>& param)
    {
        // GoogleTest accepts only letters, digits and underscores here, so "frame 0" becomes
        // "frame_0". Names must be unique, so two descriptions may not differ in punctuation
        // alone.
        std::string name;
        for (const char c : std::string(param.param.what))
        {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can hold.
            name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        }
        return name;
    });

TEST(PointerRecording, LoadingAFileThatIsNotThereSaysSo)
{
    const PointerRecording::LoadResult result = PointerRecording::LoadFile(TempPath("missing.txt"));
    ASSERT_FALSE(result);
    EXPECT_NE(result.error.find("cannot be opened"), std::string::npos) << result.error;
}

TEST(PointerRecording, WindowsLineEndsAndAMissingLastNewlineAreRead)
{
    // The carriage return follows the y position directly; left in place it would count as
    // trailing text in a number and be refused. The last line has no newline at all, yet must not
    // be taken for a file cut short.
    const PointerRecording::LoadResult result = PointerRecording::Parse(
        "scoops-pointer-recording 1\r\nscreen 540 960\r\nseed 1\r\n2 press 0 1 2\r\nend 2", "run.txt");
    ASSERT_TRUE(result) << result.error;
    ASSERT_EQ(result.recording.events.size(), 1u);
    EXPECT_EQ(result.recording.events[0].event.position, Vector2(1.0f, 2.0f));
}

} // namespace
