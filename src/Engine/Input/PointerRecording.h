// The pointer input of a run, frame by frame, kept in a file: the writer records what the pointers applied in every
// frame, the loader reads a file back, and the player queues each frame's events again at the start of that frame.
// It knows pointers and frames only; what a press does is the scene's business.
//
// The file is plain text, one item per line, lines ending in '\n'. Line 1 is "scoops-pointer-recording 1", the
// format's name and version. Line 2, "screen W H", is the screen size in pixels that the positions refer to, and
// line 3, "seed S", the random seed of the recorded run. Then comes one line per pointer event, in the order the
// events were applied: "F KIND ID X Y", with F the frame it was applied in (1 is the first frame recorded, and F
// never decreases from one line to the next), KIND one of press, move and release, ID the pointer (0 is the mouse
// or the first finger), and X and Y the position in pixels (origin bottom left, y up) as decimal floats, written
// so that they read back as exactly the same floats (they may be negative or carry an exponent). The last line,
// "end N", says that the run lasted N frames; no event lies beyond frame N. Frames without events have no line.
// Words are separated by single spaces. A file that breaks any of this, another version, or one cut short before
// its end line is refused as a whole, with one message naming the file and the line.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Input/Pointers.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

struct PointerRecordingLoadResult;

class PointerRecording
{
public:
    using LoadResult = PointerRecordingLoadResult;

    // The first line of every file this program writes and reads.
    static constexpr std::string_view FORMAT_LINE = "scoops-pointer-recording 1";

    struct FrameEvent
    {
        // 1 is the first frame recorded.
        std::int64_t frame = 1;
        PointerEvent event;
    };

    // What the first lines say.
    struct Header
    {
        Vector2Int screenSize{540, 960};
        std::uint64_t seed = 0;
    };

    Header header;
    // Frames the run lasted; events lie in frames 1..frames.
    std::int64_t frames = 0;
    // In the order they were applied.
    std::vector<FrameEvent> events;

    [[nodiscard]] static LoadResult LoadFile(const std::string& path);
    // `sourceName` names the text in the message (a path, or what a test calls it).
    [[nodiscard]] static LoadResult Parse(std::string_view text, std::string_view sourceName);
    // The whole recording in the file's form.
    std::string ToText() const;

    // Records a run as it goes: the header at once, each frame's events as they are applied, the end line when it
    // finishes. Hand Record to Pointers::SetRecorder.
    class Writer
    {
    public:
        // None, with one log line saying why, when the file cannot be made.
        [[nodiscard]] static std::unique_ptr<Writer> Open(const std::string& path, const Header& header);
        // Finishes the file if that has not happened yet.
        ~Writer();
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;

        // One frame's applied events (possibly none): the frame count moves on by one.
        void Record(const std::vector<PointerEvent>& events);
        // Writes the end line and closes the file. False, with one log line, when anything could not be written;
        // later calls return the same answer and write nothing.
        [[nodiscard]] bool Finish();

        std::int64_t FramesRecorded() const { return m_frames; }
        const std::string& Path() const { return m_path; }

    private:
        Writer(std::string path, std::ofstream file);

        std::string m_path;
        std::ofstream m_file;
        std::int64_t m_frames = 0;
        bool m_finished = false;
        bool m_finishedWell = false;
    };

    // Plays a recording back as a pointer source (below).
    class Player;
};

struct [[nodiscard]] PointerRecordingLoadResult
{
    PointerRecording recording;
    // Empty when the file was understood; otherwise the one message, naming the file and the line.
    std::string error;

    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

// Plays a recording back as a pointer source: each call is the next frame and queues that frame's events. When
// the screen it plays on has another size than the recorded one, positions are scaled to it (the run then
// follows the recording only as closely as the screens' layouts agree).
class PointerRecording::Player
{
public:
    Player(PointerRecording recording, Vector2Int screenSize);

    // The Pointers source: the next frame's events go into `pointers`' queue.
    void Feed(Pointers& pointers);
    // The frame last fed was the recording's last frame (or the recording had none).
    bool AtEnd() const { return m_frame >= m_recording.frames; }
    std::int64_t FramesFed() const { return m_frame; }

private:
    PointerRecording m_recording;
    Vector2 m_scale{1.0f};
    std::int64_t m_frame = 0;
    std::size_t m_next = 0;
};

} // namespace Engine
