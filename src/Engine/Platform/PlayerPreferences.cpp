#include "Engine/Platform/PlayerPreferences.h"

#include "Engine/Base/Log.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Index
// [SECTION] Files and folders: owner-only creation, mkdir -p, moving a damaged file aside
// [SECTION] Values on disk: the three kinds as SQLite values and back
// [SECTION] The connection: open, check and load; write one transaction
// [SECTION] The store's public face

namespace Engine
{

namespace
{

// A second copy of the game or a sqlite3 shell in the middle of a write makes a flush fail after this long instead
// of freezing the frame; the changes stay pending and the next save point tries again.
constexpr int BUSY_TIMEOUT_MS = 250;
constexpr mode_t OWNER_ONLY_MASK = 0077;
constexpr mode_t FOLDER_MODE = 0700;
constexpr mode_t FILE_MODE = 0600;
// A store full of hand-edited rows should not drown the log.
constexpr int MAX_SKIPPED_ENTRY_LINES = 20;

constexpr const char* CREATE_TABLE = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL "
                                     "CHECK (type IN ('int', 'float', 'string')), value)";
constexpr const char* NAN_PREFIX = "nan:0x";

std::string ErrorText(int error)
{
    return std::generic_category().message(error);
}

// ------------------------------------------------------------------------------------------------------------------
// [SECTION] Files and folders
// ------------------------------------------------------------------------------------------------------------------

// Everything made while it lives is owner-only, whatever umask the caller runs with: SQLite creates the file and
// its side files with 0644 less the umask, and gives the side files the mode of the main file.
class OwnerOnlyUmask
{
public:
    OwnerOnlyUmask() : m_previous(::umask(OWNER_ONLY_MASK)) {}
    ~OwnerOnlyUmask() { ::umask(m_previous); }
    OwnerOnlyUmask(const OwnerOnlyUmask&) = delete;
    OwnerOnlyUmask& operator=(const OwnerOnlyUmask&) = delete;

private:
    mode_t m_previous;
};

// mkdir -p. Every folder made on the way is owner-only, as data folders should be; folders that already exist are
// left as they are (a --data-dir may point at a folder the player shares on purpose).
bool MakeFolders(const std::string& folder, std::string& error)
{
    std::size_t position = 0;
    while (position < folder.size())
    {
        std::size_t slash = folder.find('/', position);
        if (slash == std::string::npos)
        {
            slash = folder.size();
        }
        const std::string prefix = folder.substr(0, slash);
        position = slash + 1;
        if (prefix.empty())
        {
            continue;
        }
        if (::mkdir(prefix.c_str(), FOLDER_MODE) == 0)
        {
            continue;
        }
        const int mkdirError = errno;
        struct stat info = {};
        if (mkdirError == EEXIST && ::stat(prefix.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        {
            continue;
        }
        error = mkdirError == EEXIST ? fmt::format("{} is not a folder", prefix)
                                     : fmt::format("cannot create the folder {}: {}", prefix, ErrorText(mkdirError));
        return false;
    }
    return true;
}

// The file may come from an older run made under a wider umask; the side files SQLite makes later copy its mode.
void RestrictPermissions(const std::string& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    {
        ::chmod((path + suffix).c_str(), FILE_MODE);
    }
}

std::string UtcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc = {};
    ::gmtime_r(&now, &utc);
    char text[32] = {};
    std::strftime(text, sizeof(text), "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Never replaces: a damaged copy put aside earlier in the same second keeps its name and its bytes.
bool RenameWithoutReplacing(const std::string& from, const std::string& to, int& error)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    {
        return true;
    }
    error = errno;
    if (error == EINVAL || error == ENOSYS)
    {
        // A file system without the flag: check first, at the cost of a narrow race.
        struct stat info = {};
        if (::lstat(to.c_str(), &info) == 0)
        {
            error = EEXIST;
            return false;
        }
        if (::rename(from.c_str(), to.c_str()) == 0)
        {
            return true;
        }
        error = errno;
    }
    return false;
}

// Renames the store and its log aside as "<file>.damaged-<UTC time>[-n]" and returns the new name.
std::optional<std::string> MoveAside(const std::string& path, std::string& error)
{
    const std::string stem = path + ".damaged-" + UtcStamp();
    for (int copy = 1; copy < 1000; ++copy)
    {
        const std::string target = copy == 1 ? stem : fmt::format("{}-{}", stem, copy);
        int renameError = 0;
        if (RenameWithoutReplacing(path, target, renameError))
        {
            // The log and the rollback journal belong to the damaged file: left beside a fresh file they would be
            // replayed into it. The shared-memory index holds no data and is rebuilt from the log.
            for (const char* suffix : {"-wal", "-journal"})
            {
                int ignored = 0;
                RenameWithoutReplacing(path + suffix, target + suffix, ignored);
            }
            ::unlink((path + "-shm").c_str());
            return target;
        }
        if (renameError != EEXIST)
        {
            error = ErrorText(renameError);
            return std::nullopt;
        }
    }
    error = "a thousand damaged copies are in the way";
    return std::nullopt;
}

// ------------------------------------------------------------------------------------------------------------------
// [SECTION] Values on disk
// ------------------------------------------------------------------------------------------------------------------

using Value = PlayerPreferences::Value;

const char* KindName(const Value& value)
{
    if (std::holds_alternative<std::int32_t>(value))
    {
        return "int";
    }
    return std::holds_alternative<float>(value) ? "float" : "string";
}

int BindValue(sqlite3_stmt* statement, int index, const Value& value)
{
    if (const auto* integer = std::get_if<std::int32_t>(&value))
    {
        return sqlite3_bind_int(statement, index, *integer);
    }
    if (const auto* real = std::get_if<float>(&value))
    {
        if (std::isnan(*real))
        {
            const std::string text = fmt::format("{}{:08x}", NAN_PREFIX, std::bit_cast<std::uint32_t>(*real));
            return sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        // Every float is exactly a double, and the double read back narrows to the same float.
        return sqlite3_bind_double(statement, index, static_cast<double>(*real));
    }
    const std::string& text = std::get<std::string>(value);
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

const char* StorageName(int storage)
{
    switch (storage)
    {
    case SQLITE_INTEGER:
        return "integer";
    case SQLITE_FLOAT:
        return "real";
    case SQLITE_TEXT:
        return "text";
    case SQLITE_BLOB:
        return "blob";
    default:
        return "null";
    }
}

std::string ColumnText(sqlite3_stmt* row, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    const int bytes = sqlite3_column_bytes(row, column);
    return text != nullptr ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

std::optional<float> DecodeNan(const std::string& text)
{
    const std::string_view prefix = NAN_PREFIX;
    if (text.size() != prefix.size() + 8 || text.compare(0, prefix.size(), prefix) != 0)
    {
        return std::nullopt;
    }
    std::uint32_t bits = 0;
    const char* digits = text.data() + prefix.size();
    const auto [end, error] = std::from_chars(digits, digits + 8, bits, 16);
    const float value = std::bit_cast<float>(bits);
    if (error != std::errc() || end != digits + 8 || !std::isnan(value))
    {
        return std::nullopt;
    }
    return value;
}

// The value of one row, or nothing with the reason in `problem`.
std::optional<Value> DecodeValue(const std::string& type, sqlite3_stmt* row, int column, std::string& problem)
{
    const int storage = sqlite3_column_type(row, column);
    if (type == "int")
    {
        if (storage == SQLITE_INTEGER)
        {
            const sqlite3_int64 value = sqlite3_column_int64(row, column);
            if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
            {
                return static_cast<std::int32_t>(value);
            }
            problem = fmt::format("the int {} does not fit in 32 bits", value);
            return std::nullopt;
        }
    }
    else if (type == "float")
    {
        if (storage == SQLITE_FLOAT)
        {
            const double value = sqlite3_column_double(row, column);
            // Narrowing a finite double beyond the float range is undefined; infinities narrow as themselves.
            if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
            {
                problem = fmt::format("the float {} is outside the float range", value);
                return std::nullopt;
            }
            return static_cast<float>(value);
        }
        if (storage == SQLITE_INTEGER)
        {
            // A whole number typed by hand into the sqlite3 tool.
            return static_cast<float>(sqlite3_column_int64(row, column));
        }
        if (storage == SQLITE_TEXT)
        {
            if (const auto nan = DecodeNan(ColumnText(row, column)))
            {
                return *nan;
            }
            problem = fmt::format("the float text '{}' is not a NaN bit pattern", ColumnText(row, column));
            return std::nullopt;
        }
    }
    else if (type == "string")
    {
        if (storage == SQLITE_TEXT)
        {
            return ColumnText(row, column);
        }
    }
    else
    {
        problem = fmt::format("unknown type '{}'", type);
        return std::nullopt;
    }
    problem = fmt::format("type '{}' with a value of SQLite type {}", type, StorageName(storage));
    return std::nullopt;
}

// ------------------------------------------------------------------------------------------------------------------
// [SECTION] The connection
// ------------------------------------------------------------------------------------------------------------------

class Statement
{
public:
    Statement(sqlite3* db, const char* sql, int& result)
    {
        result = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* Get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

int Execute(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Results that mean the bytes on disk are not a store, as opposed to a store that cannot be reached right now.
bool MeansDamaged(int result)
{
    const int primary = result & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLite's message, with the system's own words where a file operation failed ("disk I/O error: File too large").
std::string Reason(sqlite3* db, int result)
{
    std::string reason = sqlite3_errmsg(db);
    const int primary = result & 0xff;
    const int systemError = sqlite3_system_errno(db);
    if (systemError != 0 &&
        (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM))
    {
        reason += ": " + ErrorText(systemError);
    }
    return reason;
}

// Loads every row it can decode into `rows`; each one it cannot is described in `skipped`. SQLITE_DONE at the end.
int ReadRows(sqlite3_stmt* select, const std::string& filePath, std::map<std::string, Value, std::less<>>& rows,
             std::vector<std::string>& skipped)
{
    int result = SQLITE_OK;
    while ((result = sqlite3_step(select)) == SQLITE_ROW)
    {
        const int keyStorage = sqlite3_column_type(select, 0);
        const int typeStorage = sqlite3_column_type(select, 1);
        const std::string key = keyStorage == SQLITE_TEXT ? ColumnText(select, 0) : std::string();
        std::string problem;
        std::optional<Value> value;
        if (keyStorage != SQLITE_TEXT)
        {
            problem = fmt::format("a key of SQLite type {}", StorageName(keyStorage));
        }
        else if (typeStorage != SQLITE_TEXT)
        {
            problem = fmt::format("a type column of SQLite type {}", StorageName(typeStorage));
        }
        else
        {
            value = DecodeValue(ColumnText(select, 1), select, 2, problem);
        }
        if (value)
        {
            rows.insert_or_assign(key, std::move(*value));
        }
        else
        {
            skipped.push_back(
                fmt::format("player preferences: skipped the entry '{}' in {}: {}", key, filePath, problem));
        }
    }
    return result;
}

enum class Outcome
{
    Connected,
    Failed,
    Damaged,
};

struct Attempt
{
    Outcome outcome = Outcome::Connected;
    std::string reason;
};

} // namespace

struct PlayerPreferences::Impl
{
    std::map<std::string, Value, std::less<>> values;
    // Keys set or deleted since the last successful flush; a key missing from `values` is written as a delete.
    std::set<std::string, std::less<>> changedKeys;
    // DeleteAll since the last successful flush: the table is emptied before the changed keys are written.
    bool clearAll = false;
    bool persistent = false;
    // The values came from the file. Until then (the file could not be reached at Open) memory holds only this run's
    // changes, so a delete of a key memory never saw still has to reach the file.
    bool loaded = false;
    std::string folder;
    std::string filePath;
    sqlite3* db = nullptr;
    // The file the connection holds: SQLite goes on writing, without a word, into a file unlinked underneath it.
    dev_t fileDevice = 0;
    ino_t fileInode = 0;

    Impl() = default;
    ~Impl() { Disconnect(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool Pending() const { return clearAll || !changedKeys.empty(); }

    void ClearPending()
    {
        changedKeys.clear();
        clearAll = false;
    }

    // After the file went away everything memory holds goes into the next file, not just the recent changes.
    void MarkEverythingPending()
    {
        for (const auto& entry : values)
        {
            changedKeys.insert(entry.first);
        }
    }

    void Disconnect()
    {
        sqlite3_close_v2(db);
        db = nullptr;
    }

    Attempt Connect(bool load);
    bool Reach(bool load, std::string& reason);
    std::optional<std::string> FileGone() const;
    bool Write(std::string& reason);
};

Attempt PlayerPreferences::Impl::Connect(bool load)
{
    const OwnerOnlyUmask ownerOnly;
    std::string error;
    if (!MakeFolders(folder, error))
    {
        return {Outcome::Failed, error};
    }
    const int opened = sqlite3_open_v2(filePath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK)
    {
        Attempt attempt{Outcome::Failed, db != nullptr ? Reason(db, opened) : sqlite3_errstr(opened)};
        Disconnect();
        return attempt;
    }
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    RestrictPermissions(filePath);

    const auto fail = [this](int result)
    {
        Attempt attempt{MeansDamaged(result) ? Outcome::Damaged : Outcome::Failed, Reason(db, result)};
        Disconnect();
        return attempt;
    };

    // Everything is read and checked before anything is written, so a file that turns out not to be a store is put
    // aside with the very bytes it had.
    int result = SQLITE_OK;
    bool hasTable = false;
    {
        Statement find(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", result);
        result = result == SQLITE_OK ? sqlite3_step(find.Get()) : result;
        hasTable = result == SQLITE_ROW;
        if (result != SQLITE_ROW && result != SQLITE_DONE)
        {
            return fail(result);
        }
    }
    std::map<std::string, Value, std::less<>> rows;
    std::vector<std::string> skipped;
    if (hasTable)
    {
        Statement select(db, "SELECT key, type, value FROM prefs", result);
        if (result != SQLITE_OK)
        {
            // A prefs table of another shape: not a store this code can read or safely write.
            Attempt attempt{Outcome::Damaged, fmt::format("its prefs table has other columns: {}", Reason(db, result))};
            Disconnect();
            return attempt;
        }
        if (load && (result = ReadRows(select.Get(), filePath, rows, skipped)) != SQLITE_DONE)
        {
            return fail(result);
        }
    }

    // Write-ahead log with synchronous=FULL: a commit appends its pages and a commit frame to the log and syncs it
    // once, so a kill or power cut at any point leaves the last commit whole, and a flush that returned true is on
    // the disk. Readers (a sqlite3 shell, a second copy of the game) never block a flush. A rollback journal would
    // give the same guarantee with three syncs and a directory sync per commit.
    result = Execute(db, "PRAGMA journal_mode = WAL");
    if (result == SQLITE_OK)
    {
        result = Execute(db, "PRAGMA synchronous = FULL");
    }
    if (result == SQLITE_OK && !hasTable)
    {
        result = Execute(db, CREATE_TABLE);
    }
    if (result != SQLITE_OK)
    {
        return fail(result);
    }

    struct stat info = {};
    if (::stat(filePath.c_str(), &info) == 0)
    {
        fileDevice = info.st_dev;
        fileInode = info.st_ino;
    }
    if (load)
    {
        values = std::move(rows);
        loaded = true;
        for (std::size_t i = 0; i < skipped.size() && i < MAX_SKIPPED_ENTRY_LINES; ++i)
        {
            Log::Warning(skipped[i]);
        }
        if (skipped.size() > MAX_SKIPPED_ENTRY_LINES)
        {
            Log::Warning("player preferences: skipped {} more malformed entries in {}",
                         skipped.size() - MAX_SKIPPED_ENTRY_LINES, filePath);
        }
    }
    return {};
}

// Connects, first moving aside a file that is not a store. False, with the reason, when the file cannot be reached.
bool PlayerPreferences::Impl::Reach(bool load, std::string& reason)
{
    Attempt attempt = Connect(load);
    if (attempt.outcome == Outcome::Damaged)
    {
        std::string error;
        const std::optional<std::string> aside = MoveAside(filePath, error);
        if (!aside)
        {
            reason =
                fmt::format("it is not a readable store ({}) and cannot be moved aside ({})", attempt.reason, error);
            return false;
        }
        Log::Error(
            "player preferences: {} is not a readable store ({}); moved it aside to {} and started a fresh store",
            filePath, attempt.reason, *aside);
        MarkEverythingPending();
        attempt = Connect(load);
    }
    reason = attempt.reason;
    return attempt.outcome == Outcome::Connected;
}

std::optional<std::string> PlayerPreferences::Impl::FileGone() const
{
    struct stat info = {};
    if (::stat(filePath.c_str(), &info) != 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
        {
            return "the file was removed while the store was open";
        }
        return std::nullopt; // Unreachable for another reason: SQLite's own error says which.
    }
    if (info.st_dev != fileDevice || info.st_ino != fileInode)
    {
        return "the file was replaced while the store was open";
    }
    return std::nullopt;
}

bool PlayerPreferences::Impl::Write(std::string& reason)
{
    // The message is taken where the failure happens: finalizing and rolling back would replace it.
    const auto failed = [&](int result)
    {
        if (result != SQLITE_OK && reason.empty())
        {
            reason = Reason(db, result);
        }
        return result != SQLITE_OK;
    };
    int result = Execute(db, "BEGIN IMMEDIATE");
    if (!failed(result) && clearAll)
    {
        result = Execute(db, "DELETE FROM prefs");
    }
    if (!failed(result))
    {
        int prepared = SQLITE_OK;
        Statement upsert(db,
                         "INSERT INTO prefs(key, type, value) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                         result);
        Statement remove(db, "DELETE FROM prefs WHERE key = ?1", prepared);
        result = result != SQLITE_OK ? result : prepared;
        for (auto key = changedKeys.begin(); !failed(result) && key != changedKeys.end(); ++key)
        {
            const auto value = values.find(*key);
            sqlite3_stmt* statement = value != values.end() ? upsert.Get() : remove.Get();
            result = sqlite3_bind_text64(statement, 1, key->data(), key->size(), SQLITE_STATIC, SQLITE_UTF8);
            if (result == SQLITE_OK && value != values.end())
            {
                result = sqlite3_bind_text(statement, 2, KindName(value->second), -1, SQLITE_STATIC);
                if (result == SQLITE_OK)
                {
                    result = BindValue(statement, 3, value->second);
                }
            }
            if (result == SQLITE_OK)
            {
                result = sqlite3_step(statement);
                result = result == SQLITE_DONE ? SQLITE_OK : result;
            }
            failed(result);
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
    }
    if (!failed(result))
    {
        result = Execute(db, "COMMIT");
    }
    if (!failed(result))
    {
        return true;
    }
    if (sqlite3_get_autocommit(db) == 0)
    {
        Execute(db, "ROLLBACK");
    }
    if (MeansDamaged(result))
    {
        // Overwritten in place: the next flush reconnects, moves the file aside and writes everything afresh.
        Disconnect();
        MarkEverythingPending();
    }
    return false;
}

// ------------------------------------------------------------------------------------------------------------------
// [SECTION] The store's public face
// ------------------------------------------------------------------------------------------------------------------

PlayerPreferences::PlayerPreferences(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
PlayerPreferences::~PlayerPreferences() = default;

std::unique_ptr<PlayerPreferences> PlayerPreferences::InMemory()
{
    return std::unique_ptr<PlayerPreferences>(new PlayerPreferences(std::make_unique<Impl>()));
}

std::unique_ptr<PlayerPreferences> PlayerPreferences::Open(const std::string& folder)
{
    auto impl = std::make_unique<Impl>();
    impl->persistent = true;
    impl->folder = folder;
    impl->filePath = (std::filesystem::path(folder) / FILE_NAME).string();
    std::string reason;
    if (!impl->Reach(true, reason))
    {
        Log::Error("player preferences: cannot open {} ({}); keeping the preferences in memory and trying again at "
                   "each flush",
                   impl->filePath, reason);
    }
    return std::unique_ptr<PlayerPreferences>(new PlayerPreferences(std::move(impl)));
}

std::string PlayerPreferences::DefaultFolder()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    {
        return std::string(xdg) + "/scoops";
    }
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable != nullptr && *variable != '\0')
    {
        home = variable;
    }
    else if (const passwd* account = ::getpwuid(::getuid()); account != nullptr && account->pw_dir != nullptr)
    {
        home = account->pw_dir;
    }
    else
    {
        home = ".";
    }
    return home + "/.local/share/scoops";
}

std::int32_t PlayerPreferences::GetInt(std::string_view key, std::int32_t defaultValue) const
{
    const auto it = m_impl->values.find(key);
    if (it != m_impl->values.end())
    {
        if (const auto* value = std::get_if<std::int32_t>(&it->second))
        {
            return *value;
        }
    }
    return defaultValue;
}

float PlayerPreferences::GetFloat(std::string_view key, float defaultValue) const
{
    const auto it = m_impl->values.find(key);
    if (it != m_impl->values.end())
    {
        if (const auto* value = std::get_if<float>(&it->second))
        {
            return *value;
        }
    }
    return defaultValue;
}

std::string PlayerPreferences::GetString(std::string_view key, std::string_view defaultValue) const
{
    const auto it = m_impl->values.find(key);
    if (it != m_impl->values.end())
    {
        if (const auto* value = std::get_if<std::string>(&it->second))
        {
            return *value;
        }
    }
    return std::string(defaultValue);
}

bool PlayerPreferences::HasKey(std::string_view key) const
{
    return m_impl->values.find(key) != m_impl->values.end();
}

std::optional<PlayerPreferences::Value> PlayerPreferences::Get(std::string_view key) const
{
    const auto it = m_impl->values.find(key);
    if (it == m_impl->values.end())
    {
        return std::nullopt;
    }
    return it->second;
}

void PlayerPreferences::SetInt(std::string_view key, std::int32_t value)
{
    m_impl->values.insert_or_assign(std::string(key), value);
    m_impl->changedKeys.emplace(key);
}

void PlayerPreferences::SetFloat(std::string_view key, float value)
{
    m_impl->values.insert_or_assign(std::string(key), value);
    m_impl->changedKeys.emplace(key);
}

void PlayerPreferences::SetString(std::string_view key, std::string_view value)
{
    m_impl->values.insert_or_assign(std::string(key), std::string(value));
    m_impl->changedKeys.emplace(key);
}

void PlayerPreferences::DeleteKey(std::string_view key)
{
    const auto it = m_impl->values.find(key);
    if (it != m_impl->values.end())
    {
        m_impl->values.erase(it);
        m_impl->changedKeys.emplace(key);
    }
    else if (m_impl->persistent && !m_impl->loaded)
    {
        m_impl->changedKeys.emplace(key);
    }
}

void PlayerPreferences::DeleteAll()
{
    m_impl->values.clear();
    m_impl->changedKeys.clear();
    m_impl->clearAll = true;
}

std::vector<std::string> PlayerPreferences::Keys() const
{
    std::vector<std::string> keys;
    keys.reserve(m_impl->values.size());
    for (const auto& entry : m_impl->values)
    {
        keys.push_back(entry.first);
    }
    return keys;
}

bool PlayerPreferences::Flush()
{
    Impl& store = *m_impl;
    if (!store.Pending())
    {
        return true;
    }
    if (!store.persistent)
    {
        store.ClearPending();
        return true;
    }
    if (store.db != nullptr)
    {
        if (const std::optional<std::string> gone = store.FileGone())
        {
            store.Disconnect();
            store.MarkEverythingPending();
            Log::Error("player preferences: cannot save to {} ({}); the preferences stay in memory and are all "
                       "written again at the next flush",
                       store.filePath, *gone);
            return false;
        }
    }
    std::string reason;
    if ((store.db == nullptr && !store.Reach(false, reason)) || !store.Write(reason))
    {
        Log::Error("player preferences: cannot save to {} ({}); the changes stay in memory for the next flush",
                   store.filePath, reason);
        return false;
    }
    store.ClearPending();
    return true;
}

bool PlayerPreferences::HasPendingChanges() const
{
    return m_impl->Pending();
}

const std::string& PlayerPreferences::FilePath() const
{
    return m_impl->filePath;
}

} // namespace Engine
