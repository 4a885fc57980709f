// What the preferences tests share: a temporary data folder, a plain SQLite look at the file behind the store (the
// way the sqlite3 tool sees it), and a fixture that keeps the store's log lines off the test output.
#pragma once

#include "Engine/Base/Log.h"
#include "Engine/Platform/PlayerPreferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace PreferencesTestSupport
{

// A fresh folder under the test temporary folder, removed with everything in it at the end.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "scoops-prefs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
        {
            ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
        }
        m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (std::filesystem::path(m_path) / name).string(); }

private:
    std::string m_path;
};

inline std::string StoreFile(const std::string& folder)
{
    return (std::filesystem::path(folder) / Engine::PlayerPreferences::FILE_NAME).string();
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The permission bits of a path, or -1 when it does not exist.
inline int ModeOf(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// The files in a folder whose names start with `prefix`.
inline std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0)
        {
            names.push_back(name);
        }
    }
    return names;
}

// One row as SQLite holds it: the type column, the storage class of the value, and the value.
struct RawRow
{
    std::string type;
    std::string storage; // "integer", "real", "text", "blob" or "null", as typeof() says
    sqlite3_int64 integer = 0;
    double real = 0.0;
    std::string text;
};

// A separate connection to the file, as another program would have.
class RawDatabase
{
public:
    explicit RawDatabase(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        {
            ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(m_db);
        }
        sqlite3_busy_timeout(m_db, 2000);
    }
    ~RawDatabase() { sqlite3_close_v2(m_db); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // Runs SQL; false (and a test failure unless `mayFail`) when it fails.
    bool Execute(const std::string& sql, bool mayFail = false)
    {
        char* error = nullptr;
        const int result = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error);
        if (result != SQLITE_OK && !mayFail)
        {
            ADD_FAILURE() << sql << ": " << (error != nullptr ? error : "?");
        }
        sqlite3_free(error);
        return result == SQLITE_OK;
    }

    std::map<std::string, RawRow> Rows()
    {
        std::map<std::string, RawRow> rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT key, type, typeof(value), value FROM prefs", -1, &statement, nullptr) !=
            SQLITE_OK)
        {
            ADD_FAILURE() << "cannot read the prefs table: " << sqlite3_errmsg(m_db);
            return rows;
        }
        while (sqlite3_step(statement) == SQLITE_ROW)
        {
            RawRow row;
            row.type = Text(statement, 1);
            row.storage = Text(statement, 2);
            row.integer = sqlite3_column_int64(statement, 3);
            row.real = sqlite3_column_double(statement, 3);
            row.text = Text(statement, 3);
            rows.emplace(Text(statement, 0), row);
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    static std::string Text(sqlite3_stmt* statement, int column)
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                               : std::string();
    }

    sqlite3* m_db = nullptr;
};

// Keeps the store's error lines off standard error (captures still see them) and gives each test a folder.
class PreferencesTest : public testing::Test
{
protected:
    void SetUp() override { Engine::Log::SetEchoToStandardError(false); }
    void TearDown() override { Engine::Log::SetEchoToStandardError(true); }

    std::string File() const { return StoreFile(m_folder.Path()); }

    TempFolder m_folder;
};

} // namespace PreferencesTestSupport
