/*
 * Sends each line, in this order, to standard error, to the open file and to every live capture,
 * all found in one process-wide state. Nothing here locks that state, so calls must not overlap
 * between threads. The level prefix is added only on the way out to the streams; captures keep the
 * bare text and the level apart.
 */
#include "Engine/Base/Log.h"

#include <algorithm>
#include <cstdio>

namespace Engine
{

namespace
{
struct LogState
{
    std::FILE* file = nullptr;
    bool echo = true;
    std::vector<Log::Capture*> captures;
};

LogState& State()
{
    // Built on first use, so a line logged during another file's static initialisation still finds
    // a ready state.
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Warning:
        return "warning: ";
    case LogLevel::Error:
        return "error: ";
    case LogLevel::Info:
        break;
    }
    return "";
}
} // namespace

void Log::Write(LogLevel level, std::string_view text)
{
    LogState& state = State();
    if (state.echo)
    {
        // A string_view need not end in a zero; the precision stops the read at its length.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    if (state.file != nullptr)
    {
        std::fprintf(state.file, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
        // Flushed line by line, so the last lines survive an abort such as SCOOPS_ASSERT's.
        std::fflush(state.file);
    }
    for (Capture* capture : state.captures)
    {
        capture->m_lines.push_back({level, std::string(text)});
    }
}

bool Log::OpenFile(const std::string& path)
{
    // The old file closes first, so after a failed open no file is active and the error below goes
    // to the other outputs only.
    CloseFile();
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr)
    {
        Error("cannot open the log file {}", path);
        return false;
    }
    State().file = file;
    return true;
}

void Log::CloseFile()
{
    LogState& state = State();
    if (state.file != nullptr)
    {
        std::fclose(state.file);
        state.file = nullptr;
    }
}

void Log::SetEchoToStandardError(bool echo)
{
    State().echo = echo;
}

Log::Capture::Capture()
{
    // The list holds this object's address, which the destructor takes out again; a copied or
    // moved capture would not be registered.
    State().captures.push_back(this);
}

Log::Capture::~Capture()
{
    auto& captures = State().captures;
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

std::vector<std::string> Log::Capture::Texts() const
{
    std::vector<std::string> texts;
    texts.reserve(m_lines.size());
    for (const LogLine& line : m_lines)
    {
        texts.push_back(line.text);
    }
    return texts;
}

bool Log::Capture::Contains(std::string_view text) const
{
    return IndexOf(text) >= 0;
}

int Log::Capture::IndexOf(std::string_view text, int from) const
{
    for (int i = std::max(from, 0); i < static_cast<int>(m_lines.size()); ++i)
    {
        // The whole line must match, without its "warning: " or "error: " prefix.
        if (m_lines[static_cast<size_t>(i)].text == text)
        {
            return i;
        }
    }
    return -1;
}

} // namespace Engine
