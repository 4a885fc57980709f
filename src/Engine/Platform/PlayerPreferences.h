// The player-preferences store: a persistent key/value store of ints, floats and strings.
// Writes go to memory; Flush() writes every change in one SQLite transaction, so a crash at any moment leaves either
// the old or the new state on disk. The file is "prefs.sqlite3" in the data folder, made with owner-only
// permissions, holding one table anyone can read with the sqlite3 tool:
//   prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')), value)
// A flush that fails is reported in the log and its changes stay in memory for the next flush. A file that is not a
// database is renamed aside (never deleted), reported, and a fresh store starts.
//
// On disk: ints are INTEGER, strings TEXT, floats the REAL of the float widened to double (exact both ways). SQLite
// cannot hold a NaN REAL (it stores NULL), so a NaN float is the TEXT "nan:0x" plus its eight hex bit-pattern digits.
// The journal is a write-ahead log with synchronous=FULL: a commit is one append and one fsync of the log, a kill or
// power cut at any moment rolls back to the last commit, and a flush that returned true is on the disk.
// It does not flush on its own: nothing reaches the disk but through Flush(), not even on destruction.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine
{

class PlayerPreferences
{
public:
    using Value = std::variant<std::int32_t, float, std::string>;

    // The store's file name inside its folder.
    static constexpr const char* FILE_NAME = "prefs.sqlite3";

    // A store kept in memory only (tests, benchmarks, headless runs without a data folder).
    static std::unique_ptr<PlayerPreferences> InMemory();
    // The store in `folder` (created with owner-only permissions when missing). Never fails: a store that cannot
    // be opened or read is reported and the game goes on with what it could load, flushing again later.
    // When the folder or file cannot be reached at all, the store starts empty in memory and each later flush tries
    // again; the first one that reaches the file writes this run's changes into it and leaves its other keys alone.
    static std::unique_ptr<PlayerPreferences> Open(const std::string& folder);
    // $XDG_DATA_HOME/scoops when that is set and not empty, else ~/.local/share/scoops.
    static std::string DefaultFolder();

    ~PlayerPreferences();
    PlayerPreferences(const PlayerPreferences&) = delete;
    PlayerPreferences& operator=(const PlayerPreferences&) = delete;

    // Reads of a key that is missing or holds another kind give the default.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    bool HasKey(std::string_view key) const;
    // The stored value whatever its kind, or nothing.
    std::optional<Value> Get(std::string_view key) const;

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    std::vector<std::string> Keys() const;

    // Writes every change since the last successful flush in one transaction. False (and one log line) when the
    // write failed; the changes then stay pending. When the file was removed or replaced underneath the store, that
    // flush fails and the next one writes the whole store afresh. True at once when nothing is pending.
    [[nodiscard]] bool Flush();
    bool HasPendingChanges() const;

    // The file behind the store, or "" for a store in memory.
    const std::string& FilePath() const;

private:
    struct Impl;
    explicit PlayerPreferences(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace Engine
