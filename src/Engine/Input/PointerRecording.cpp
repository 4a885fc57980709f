/*
 * Stores pointer input as lines of text and plays it back. Writer streams a run to a file frame by
 * frame, Parser checks such a text and rebuilds the recording, and Player queues the events again
 * in their frames. The text holds a format line, a screen line, a seed line, events in frame order
 * and a closing 'end' line; Writer and ToText build theirs from the same helpers. Frames are
 * counted by calls, so Record and Feed each need one call per frame, with or without events.
 */
#include "Engine/Input/PointerRecording.h"

#include "Engine/Base/Log.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <system_error>

namespace Engine
{

namespace
{

// Used only to tell a recording of another version from a file of some other kind, for a more
// helpful message.
constexpr std::string_view FORMAT_NAME = "scoops-pointer-recording";

// The one table of words for both directions: KindFromWord searches through it, so a word that is
// written can also be read.
std::string_view KindWord(PointerEventKind kind)
{
    switch (kind)
    {
    case PointerEventKind::Press:
        return "press";
    case PointerEventKind::Move:
        return "move";
    case PointerEventKind::Release:
        return "release";
    }
    // Reached only by a value outside the enum.
    return "move";
}

// Leaves `kind` untouched when the word is unknown. A new kind must be added to this list as well
// as to KindWord.
bool KindFromWord(std::string_view word, PointerEventKind& kind)
{
    for (const PointerEventKind candidate :
         {PointerEventKind::Press, PointerEventKind::Move, PointerEventKind::Release})
    {
        if (word == KindWord(candidate))
        {
            kind = candidate;
            return true;
        }
    }
    return false;
}

// The order of the fields is the one Parser::Run checks: frame, kind, pointer, x, y.
std::string EventLine(std::int64_t frame, const PointerEvent& event)
{
    // "{}" writes the shortest text that reads back as the same float.
    return fmt::format("{} {} {} {} {}\n", frame, KindWord(event.kind), event.pointerId, event.position.x,
                       event.position.y);
}

// Three lines, in the order in which Parser::Run reads them before any event.
std::string HeaderText(const PointerRecording::Header& header)
{
    return fmt::format("{}\nscreen {} {}\nseed {}\n", PointerRecording::FORMAT_LINE, header.screenSize.x,
                       header.screenSize.y, header.seed);
}

// The words of a line, split at single spaces; an empty word (two spaces, a space at an end) makes it unreadable.
bool SplitWords(std::string_view line, std::vector<std::string_view>& words)
{
    // The caller's vector is used again for each line. Its words are views into the text, not
    // copies, and on failure it holds only those before the empty one.
    words.clear();
    size_t start = 0;
    while (true)
    {
        const size_t space = line.find(' ', start);
        // The last word has no space after it and runs to the end of the line.
        const std::string_view word = line.substr(start, space == std::string_view::npos ? line.npos : space - start);
        if (word.empty())
        {
            return false;
        }
        words.push_back(word);
        if (space == std::string_view::npos)
        {
            return true;
        }
        start = space + 1;
    }
}

// A whole word as a number of type T, nothing left over. No sign for unsigned types; from_chars takes none for
// integers but a leading '-', so that is refused where the value may not be negative.
template <typename T>
bool ReadNumber(std::string_view word, T& value)
{
    if (word.empty() || word.front() == '+')
    {
        return false;
    }
    const char* end = word.data() + word.size();
    const std::from_chars_result result = std::from_chars(word.data(), end, value);
    // Both checks are needed: ec catches a word that is no number or does not fit T, and ptr
    // catches leftovers, as in "12x", where 12 has already been stored. `value` therefore means
    // nothing after a false.
    return result.ec == std::errc() && result.ptr == end;
}

// from_chars also accepts "inf" and "nan" for floats, which are no use as positions.
bool ReadFloat(std::string_view word, float& value)
{
    return ReadNumber(word, value) && std::isfinite(value);
}

// Reads the text line by line and says at the first thing it does not understand.
class Parser
{
public:
    // Keeps views only: the text and the name must outlive the parser.
    Parser(std::string_view text, std::string_view sourceName) : m_text(text), m_sourceName(sourceName) {}

    // Reads the fixed header, then events until 'end'. The only successful return is at the 'end'
    // line; every other way out goes through Fail.
    PointerRecording::LoadResult Run()
    {
        PointerRecording::LoadResult result;
        if (m_text.empty())
        {
            return Fail(result, 0, "the file is empty; it is not a pointer recording");
        }
        std::string_view line;
        if (!NextLine(line) || line != PointerRecording::FORMAT_LINE)
        {
            // Compares the name with the space after it, so a longer word that merely begins the
            // same is not taken for a version.
            if (line.substr(0, FORMAT_NAME.size() + 1) == fmt::format("{} ", FORMAT_NAME))
            {
                return Fail(result, m_lineNumber,
                            fmt::format("it is a pointer recording of version '{}', but this program reads only "
                                        "version 1",
                                        line.substr(FORMAT_NAME.size() + 1)));
            }
            return Fail(result, m_lineNumber,
                        fmt::format("it is not a pointer recording (its first line is not '{}')",
                                    PointerRecording::FORMAT_LINE));
        }
        PointerRecording& recording = result.recording;
        std::vector<std::string_view> words;
        // The order of the tests matters: words[1] and words[2] exist only once the count is known
        // to be 3, and the sizes are compared only after they have been read. Whatever was filled
        // in before a failure is wiped by Fail.
        if (!NextLine(line) || !SplitWords(line, words) || words.size() != 3 || words[0] != "screen" ||
            !ReadNumber(words[1], recording.header.screenSize.x) ||
            !ReadNumber(words[2], recording.header.screenSize.y) || recording.header.screenSize.x < 1 ||
            recording.header.screenSize.y < 1)
        {
            return Fail(result, m_lineNumber, "expected 'screen WIDTH HEIGHT' (whole numbers of pixels, 1 or more)");
        }
        if (!NextLine(line) || !SplitWords(line, words) || words.size() != 2 || words[0] != "seed" ||
            !ReadNumber(words[1], recording.header.seed))
        {
            return Fail(result, m_lineNumber, "expected 'seed S' (a whole number, 0 or more)");
        }
        // Frames count from 1. From the first event on, this is the frame of the latest one.
        std::int64_t lastFrame = 1;
        while (NextLine(line))
        {
            if (!SplitWords(line, words))
            {
                return Fail(result, m_lineNumber, "words must be separated by single spaces");
            }
            // words[0] is there, since SplitWords never succeeds without a word.
            if (words[0] == "end")
            {
                std::int64_t frames = 0;
                if (words.size() != 2 || !ReadNumber(words[1], frames) || frames < 0)
                {
                    return Fail(result, m_lineNumber, "expected 'end FRAMES' (a whole number, 0 or more)");
                }
                // Without events any length will do: 'end 0' is valid although lastFrame starts at
                // 1.
                if (!recording.events.empty() && frames < lastFrame)
                {
                    return Fail(result, m_lineNumber,
                                fmt::format("the run is said to end after frame {}, but an event lies in frame {}",
                                            frames, lastFrame));
                }
                // Even a blank line counts here. "end 5\n" is accepted, as the text is used up
                // after it, but "end 5\n\n" still yields one empty line and is refused.
                if (NextLine(line))
                {
                    return Fail(result, m_lineNumber, "nothing may follow the 'end' line");
                }
                recording.frames = frames;
                return result;
            }
            PointerRecording::FrameEvent frameEvent;
            PointerEvent& event = frameEvent.event;
            if (words.size() != 5 || !ReadNumber(words[0], frameEvent.frame) || !KindFromWord(words[1], event.kind) ||
                !ReadNumber(words[2], event.pointerId) || !ReadFloat(words[3], event.position.x) ||
                !ReadFloat(words[4], event.position.y) || frameEvent.frame < 1 || event.pointerId < 0)
            {
                return Fail(result, m_lineNumber,
                            "expected 'FRAME press|move|release POINTER X Y' (FRAME 1 or more, POINTER 0 or more, "
                            "X and Y finite numbers) or 'end FRAMES'");
            }
            // Equal frames are fine, as one frame may hold several events. Player::Feed relies on
            // this order, because it stops at the first event that is still to come.
            if (frameEvent.frame < lastFrame)
            {
                return Fail(result, m_lineNumber,
                            fmt::format("frame {} comes after frame {}; frames may only go forwards", frameEvent.frame,
                                        lastFrame));
            }
            lastFrame = frameEvent.frame;
            recording.events.push_back(frameEvent);
        }
        return Fail(result, m_lineNumber, "the file ends before its 'end' line (the recording was cut short)");
    }

private:
    // The next line without its '\n' (and without a '\r' before it). False at the end of the text; a last line
    // without '\n' still counts.
    bool NextLine(std::string_view& line)
    {
        if (m_position >= m_text.size())
        {
            line = {};
            return false;
        }
        const size_t end = m_text.find('\n', m_position);
        line = m_text.substr(m_position, end == std::string_view::npos ? m_text.npos : end - m_position);
        // Steps past the '\n', or to the end of the text if there was none, which makes the next
        // call return false.
        m_position = end == std::string_view::npos ? m_text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
        {
            line.remove_suffix(1);
        }
        // Counts only lines that were handed out, so an error at the end of the text names the
        // last line there was.
        ++m_lineNumber;
        return true;
    }

    // Drops the half-read recording so that no caller can use it by mistake. It returns the
    // reference it was given, which lets Run fail in a single return statement.
    PointerRecording::LoadResult& Fail(PointerRecording::LoadResult& result, int lineNumber,
                                       const std::string& what) const
    {
        result.recording = {};
        result.error = lineNumber > 0 ? fmt::format("pointer recording {}, line {}: {}", m_sourceName, lineNumber, what)
                                      : fmt::format("pointer recording {}: {}", m_sourceName, what);
        return result;
    }

    std::string_view m_text;
    std::string_view m_sourceName;
    size_t m_position = 0;
    int m_lineNumber = 0;
};

} // namespace

// --- Loading ----------------------------------------------------------------------------------------------------

PointerRecording::LoadResult PointerRecording::LoadFile(const std::string& path)
{
    // Binary mode gives the bytes as they are; NextLine deals with '\r' itself.
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        LoadResult result;
        result.error = fmt::format("pointer recording {}: the file cannot be opened", path);
        return result;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
    {
        LoadResult result;
        result.error = fmt::format("pointer recording {}: the file cannot be read", path);
        return result;
    }
    // The temporary string lives until Parse has returned, which is as long as the parser's views
    // into it are used. An empty file gives an empty string, and Parse reports that.
    return Parse(text.str(), path);
}

PointerRecording::LoadResult PointerRecording::Parse(std::string_view text, std::string_view sourceName)
{
    return Parser(text, sourceName).Run();
}

// Gives the text a Writer would have made for the same header, events and frame count. The events
// are written as they stand, so they must already be in frame order for Parse to take the text
// back.
std::string PointerRecording::ToText() const
{
    std::string text = HeaderText(header);
    for (const FrameEvent& frameEvent : events)
    {
        text += EventLine(frameEvent.frame, frameEvent.event);
    }
    text += fmt::format("end {}\n", frames);
    return text;
}

// --- Writer -----------------------------------------------------------------------------------------------------

std::unique_ptr<PointerRecording::Writer> PointerRecording::Writer::Open(const std::string& path, const Header& header)
{
    // An existing file of this name is emptied at once, even if nothing is recorded later.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
    {
        Log::Error("record: cannot make the file {}", path);
        return nullptr;
    }
    file << HeaderText(header);
    // Catches only a failure that shows straight away. Text may still sit in the stream's buffer,
    // so the verdict that counts is the one from Finish.
    if (!file)
    {
        Log::Error("record: cannot write to {}", path);
        return nullptr;
    }
    return std::unique_ptr<Writer>(new Writer(path, std::move(file)));
}

PointerRecording::Writer::Writer(std::string path, std::ofstream file)
    : m_path(std::move(path)), m_file(std::move(file))
{
}

// Closes off a recording its owner did not finish; after an earlier Finish this does nothing more.
PointerRecording::Writer::~Writer()
{
    (void)Finish();
}

// An empty list must be passed too, or all later events would be stored too early. Write errors
// are not looked at here: a failed stream stays failed, and Finish sees it.
void PointerRecording::Writer::Record(const std::vector<PointerEvent>& events)
{
    if (m_finished)
    {
        return;
    }
    // Counted before writing, so the first frame's number already includes this call, as in
    // Player::Feed.
    ++m_frames;
    for (const PointerEvent& event : events)
    {
        m_file << EventLine(m_frames, event);
    }
}

// May be called repeatedly: the 'end' line is written once, and later calls repeat the first
// answer.
bool PointerRecording::Writer::Finish()
{
    if (m_finished)
    {
        return m_finishedWell;
    }
    m_finished = true;
    m_file << fmt::format("end {}\n", m_frames);
    m_file.flush();
    // Asked after the flush, which pushes the buffered text out and brings a full disk to light,
    // and before the close.
    m_finishedWell = static_cast<bool>(m_file);
    m_file.close();
    if (!m_finishedWell)
    {
        Log::Error("record: {} could not be written in full (is the disk full?); it is not a usable recording", m_path);
    }
    return m_finishedWell;
}

// --- Player -----------------------------------------------------------------------------------------------------

PointerRecording::Player::Player(PointerRecording recording, Vector2Int screenSize) : m_recording(std::move(recording))
{
    const Vector2Int recorded = m_recording.header.screenSize;
    // A screen size of zero or less leaves the scale alone, rather than squeezing all positions to
    // one point or mirroring them.
    if (screenSize != recorded && screenSize.x > 0 && screenSize.y > 0)
    {
        // Each axis has its own factor. From 800 x 600 to 1600 x 900 the scale is (2, 1.5), and a
        // press at (100, 100) is played at (200, 150). The recorded size must not be zero, which
        // Parse makes sure of for loaded recordings.
        m_scale = Vector2(screenSize) / Vector2(recorded);
        Log::Warning("replay: recorded on a {} x {} screen, played on {} x {}: the positions are scaled", recorded.x,
                     recorded.y, screenSize.x, screenSize.y);
    }
}

// Queues this frame's events in recorded order. m_next only moves forwards, so each event is
// queued once, and after the last one a call merely counts the frame.
void PointerRecording::Player::Feed(Pointers& pointers)
{
    ++m_frame;
    const std::vector<FrameEvent>& events = m_recording.events;
    while (m_next < events.size() && events[m_next].frame <= m_frame)
    {
        // A copy, so that scaling leaves the recording itself unchanged.
        PointerEvent event = events[m_next].event;
        event.position *= m_scale;
        pointers.Queue(event);
        ++m_next;
    }
}

} // namespace Engine
