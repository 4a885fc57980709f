// The debug log: plain lines to standard error and, when asked, to a file. The system's own log lines are part of
// its behaviour, so tests capture them with Log::Capture.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

enum class LogLevel
{
    Info,
    Warning,
    Error,
};

struct LogLine
{
    LogLevel level = LogLevel::Info;
    std::string text;
};

class Log
{
public:
    static void Write(LogLevel level, std::string_view text);

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    template <typename... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
    }

    // Also append every line to this file (created or appended to). Returns false, and logs why, when it cannot open.
    [[nodiscard]] static bool OpenFile(const std::string& path);
    static void CloseFile();
    // Standard error on or off (tests and benchmarks keep it quiet; files and captures still receive lines).
    static void SetEchoToStandardError(bool echo);

    // Collects every line written while it lives. Captures nest; each sees all lines.
    class Capture
    {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        const std::vector<LogLine>& Lines() const { return m_lines; }
        std::vector<std::string> Texts() const;
        bool Contains(std::string_view text) const;
        // Index of the first line equal to `text` at or after `from`, or -1.
        int IndexOf(std::string_view text, int from = 0) const;
        void Clear() { m_lines.clear(); }

    private:
        friend class Log;
        std::vector<LogLine> m_lines;
    };
};

} // namespace Engine
