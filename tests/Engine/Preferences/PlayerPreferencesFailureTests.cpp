// Flushes that fail: another process holding the write lock, a disk that runs out of space, the file or its folder
// removed or replaced underneath, a folder that cannot be made. Each failure is one error line naming the file, the
// changes stay pending, and the next flush that can write puts them on disk.
#include "PreferencesTestSupport.h"

#include <ostream>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace PreferencesTestSupport;
using Engine::Log;
using Engine::PlayerPreferences;

// The count is checked first with ASSERT because the lines after it read Lines()[0]. Exactly one
// line is wanted: a failure must neither pass in silence nor be reported twice.
void ExpectOneErrorNaming(const Log::Capture& log, const std::string& path, const std::string& reason)
{
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Engine::LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(path), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find(reason), std::string::npos) << log.Lines()[0].text;
}

// A second process with its own connection to the store, taking and releasing the write lock on command. It is
// forked before this process opens the store, so it inherits no SQLite state.
class LockHolder
{
public:
    // Starts the child but does not open the file, so a holder can be made before the store
    // exists. Each direction has its own pipe, commands to the child and answers back.
    explicit LockHolder(const std::string& path)
    {
        if (::pipe(m_commands) != 0 || ::pipe(m_answers) != 0)
        {
            ADD_FAILURE() << "pipe";
        }
        m_child = ::fork();
        if (m_child == 0)
        {
            ::close(m_commands[1]);
            ::close(m_answers[0]);
            // The child must have closed its copy of the command pipe's write end by now; while it
            // held one, the read in Serve would never see the end of the pipe. It leaves through
            // _exit so that it does not run the rest of the test program.
            Serve(path, m_commands[0], m_answers[1]);
            ::_exit(0);
        }
        ::close(m_commands[0]);
        ::close(m_answers[1]);
    }
    // Closing the command pipe is what ends the loop in Serve, so it has to come before waitpid,
    // which would otherwise wait forever.
    ~LockHolder()
    {
        ::close(m_commands[1]);
        int status = 0;
        ::waitpid(m_child, &status, 0);
        ::close(m_answers[0]);
    }
    // A copy would close the same descriptors and wait for the same child a second time.
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // True when the holder did it.
    bool Lock() { return Ask('L'); }
    bool Release() { return Ask('U'); }

private:
    // A full round trip: it blocks until the child has run its SQL, so when Lock returns true the
    // write lock is already held. A failed write, a closed pipe or an 'n' all count as false.
    bool Ask(char command)
    {
        char answer = 0;
        return ::write(m_commands[1], &command, 1) == 1 && ::read(m_answers[0], &answer, 1) == 1 && answer == 'y';
    }

    // The child's loop: one command byte in, one answer byte out, until the parent closes its end.
    static void Serve(const std::string& path, int commands, int answers)
    {
        sqlite3* db = nullptr;
        char command = 0;
        while (::read(commands, &command, 1) == 1)
        {
            if (db == nullptr)
            {
                // Opened at the first command, and without the flag to create a file. The store
                // must therefore have been flushed once before Lock is called, which also makes
                // the table the INSERT needs.
                sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
            }
            // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the
            // first write. The ROLLBACK gives the lock back and takes the 'holder' row with it.
            const char* sql =
                command == 'L' ? "BEGIN IMMEDIATE; INSERT INTO prefs VALUES ('holder', 'int', 1)" : "ROLLBACK";
            const char answer = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 'y' : 'n';
            if (::write(answers, &answer, 1) != 1)
            {
                break;
            }
        }
        // With no command received `db` is still null, which SQLite accepts here. A transaction
        // left open is rolled back when the connection closes.
        sqlite3_close_v2(db);
    }

    int m_commands[2] = {-1, -1};
    int m_answers[2] = {-1, -1};
    pid_t m_child = -1;
};

TEST_F(PreferencesTest, AFlushWhileAnotherProcessHoldsTheWriteLockFailsAndKeepsItsChanges)
{
    LockHolder holder(File());
    auto store = PlayerPreferences::Open(m_folder.Path());
    store->SetInt("a", 1);
    store->SetInt("gone", 1);
    ASSERT_TRUE(store->Flush());

    ASSERT_TRUE(holder.Lock());
    // One changed key, one new key and one deletion, so that each kind of change has to survive
    // the failed flush.
    store->SetInt("a", 2);
    store->SetString("b", "kept");
    store->DeleteKey("gone");
    {
        Log::Capture log;
        EXPECT_FALSE(store->Flush());
        ExpectOneErrorNaming(log, File(), "locked");
    }
    EXPECT_TRUE(store->HasPendingChanges());
    // Reads come from the store's own state and show the pending value even though the disk still
    // has 1.
    EXPECT_EQ(store->GetInt("a"), 2);
    {
        // Reading is not blocked: a second copy opens cleanly and sees the last flush.
        Log::Capture log;
        auto reader = PlayerPreferences::Open(m_folder.Path());
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(reader->GetInt("a"), 1);
        EXPECT_TRUE(reader->HasKey("gone"));
    }

    ASSERT_TRUE(holder.Release());
    EXPECT_TRUE(store->Flush());
    EXPECT_FALSE(store->HasPendingChanges());
    // Closed first, so that what follows is read from disk and not from this copy.
    store.reset();

    auto reopened = PlayerPreferences::Open(m_folder.Path());
    // "gone" is missing because the pending deletion was kept, and "holder" because the other
    // process rolled its row back.
    EXPECT_EQ(reopened->Keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(reopened->GetInt("a"), 2);
    EXPECT_EQ(reopened->GetString("b"), "kept");
}

// Files may not grow past a limit: writes beyond it fail as they do on a full disk, even for root.
class FileSizeLimit
{
public:
    // SIGXFSZ kills the process by default, so it is ignored before the limit is set; a write past
    // the limit then fails with an error instead.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        // Starts from the previous limits and lowers just the soft one. The hard limit stays, so
        // the destructor may raise the soft limit again without special rights.
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in reverse order: the limit goes first, so no write can meet it with the old signal
    // handler back in place.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous = {};
    void (*m_previousHandler)(int) = nullptr;
};

TEST_F(PreferencesTest, AFlushThatRunsOutOfSpaceFailsWholeAndTheNextOneWritesItsChanges)
{
    auto store = PlayerPreferences::Open(m_folder.Path());
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Flush());

    // 4 MiB, sixteen times the 256 KiB a file may reach below, so the flush cannot fit.
    const std::string big(4 << 20, 'x');
    store->SetInt("a", 2);
    store->SetString("big", big);
    {
        // The limit holds for the whole process and ends with this block, before the raw read and
        // the second flush.
        const FileSizeLimit limit(256 * 1024);
        Log::Capture log;
        EXPECT_FALSE(store->Flush());
        ExpectOneErrorNaming(log, File(), "File too large");
    }
    EXPECT_TRUE(store->HasPendingChanges());
    {
        // Nothing of the failed flush is on disk.
        std::map<std::string, RawRow> rows = RawDatabase(File()).Rows();
        // Looks past the store with a raw read. The small change to "a" would have fitted by
        // itself, so finding 1 here shows that the flush is undone as a whole.
        EXPECT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows["a"].integer, 1);
    }

    // Nothing is set again in between: the second flush works from the changes the failed one left
    // pending.
    ASSERT_TRUE(store->Flush());
    store.reset();
    auto reopened = PlayerPreferences::Open(m_folder.Path());
    EXPECT_EQ(reopened->GetInt("a"), 2);
    EXPECT_EQ(reopened->GetString("big"), big);
}

// One way of losing the file: `lose` is given the store's folder while the store is open, and
// `reason` is a piece of text the error line must contain.
struct LossCase
{
    const char* name;
    void (*lose)(const std::string& folder);
    const char* reason;
};

// CTest names the cases by this.
void PrintTo(const LossCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class FileLostUnderneath : public PreferencesTest, public testing::WithParamInterface<LossCase>
{
};

TEST_P(FileLostUnderneath, FailsOneFlushAndTheNextWritesTheWholeStore)
{
    // A folder of its own inside the test's folder, so that a case can remove or rename it whole
    // and leave the test's folder in place.
    const std::string folder = m_folder / "scoops";
    auto store = PlayerPreferences::Open(folder);
    store->SetInt("a", 1);
    store->SetString("b", "two");
    ASSERT_TRUE(store->Flush());

    // The store is open and has nothing pending at this point, so "a" and "b" were on disk and go
    // with the file.
    GetParam().lose(folder);
    store->SetInt("c", 3);
    {
        Log::Capture log;
        EXPECT_FALSE(store->Flush());
        ExpectOneErrorNaming(log, StoreFile(folder), GetParam().reason);
    }
    EXPECT_TRUE(store->HasPendingChanges());
    {
        Log::Capture log;
        // The failed flush has noticed the loss, and this one starts over. Writing just the
        // pending "c" would not do, since the file that held "a" and "b" is gone.
        EXPECT_TRUE(store->Flush());
        EXPECT_TRUE(log.Lines().empty());
    }
    EXPECT_FALSE(store->HasPendingChanges());
    store.reset();

    Log::Capture log;
    auto reopened = PlayerPreferences::Open(folder);
    EXPECT_TRUE(log.Lines().empty());
    // In the FileReplaced case the new file says 100 for "a"; reading 1 shows that the store's own
    // value replaced it.
    EXPECT_EQ(reopened->GetInt("a"), 1);
    EXPECT_EQ(reopened->GetString("b"), "two");
    EXPECT_EQ(reopened->GetInt("c"), 3);
    // The file made anew must again be readable and writable by its owner alone.
    EXPECT_EQ(ModeOf(StoreFile(folder)), 0600);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileLostUnderneath,
    testing::Values(LossCase{"FileRemoved",
                             [](const std::string& folder) { std::filesystem::remove(StoreFile(folder)); }, "removed"},
                    LossCase{"FileAndSideFilesRemoved",
                             [](const std::string& folder)
                             {
                                 // The empty suffix is the database itself; the other two are the
                                 // files SQLite keeps beside it in write-ahead logging mode.
                                 for (const char* suffix : {"", "-wal", "-shm"})
                                 {
                                     std::filesystem::remove(StoreFile(folder) + suffix);
                                 }
                             },
                             "removed"},
                    LossCase{"FolderRemoved", [](const std::string& folder) { std::filesystem::remove_all(folder); },
                             "removed"},
                    LossCase{"FolderReplaced",
                             [](const std::string& folder)
                             {
                                 // Files that are already open follow the renamed folder, so a
                                 // store that trusted its open connection would go on writing into
                                 // ".old" without any error.
                                 std::filesystem::rename(folder, folder + ".old");
                                 std::filesystem::create_directory(folder);
                             },
                             "removed"},
                    LossCase{"FileReplaced",
                             [](const std::string& folder)
                             {
                                 const std::string other = folder + "/other.sqlite3";
                                 {
                                     // The extra block ends `raw` before the file is renamed.
                                     RawDatabase raw(other);
                                     // A readable database with a prefs table, so what the store
                                     // has to notice is that the file is a different one, not that
                                     // it is damaged.
                                     raw.Execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
                                     raw.Execute("INSERT INTO prefs VALUES ('a', 'int', 100)");
                                 }
                                 // Renaming over the existing file leaves the path the same while
                                 // another file now stands behind it.
                                 std::filesystem::rename(other, StoreFile(folder));
                             },
                             "replaced"}),
    [](const testing::TestParamInfo<LossCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PreferencesTest, AStoreWhoseFolderCannotBeMadeKeepsToMemoryAndWritesOnceItCan)
{
    // A plain file in the place of the parent folder makes creating the folder fail even for root,
    // which missing permissions would not.
    const std::string blocker = m_folder / "blocker";
    WriteFile(blocker, "a file where a folder should be");
    const std::string folder = blocker + "/scoops";

    Log::Capture log;
    // Open still returns a store that can be used; the trouble shows up as the one error line.
    auto store = PlayerPreferences::Open(folder);
    ExpectOneErrorNaming(log, StoreFile(folder), "is not a folder");
    store->SetInt("session", 1);
    // This run has not seen "old" anywhere, yet the deletion has to be remembered, because the
    // file may turn out to hold that key.
    store->DeleteKey("old");
    EXPECT_EQ(store->GetInt("session"), 1);
    // Cleared so that the next check counts the flush's own error line alone.
    log.Clear();
    EXPECT_FALSE(store->Flush());
    ExpectOneErrorNaming(log, StoreFile(folder), "is not a folder");
    EXPECT_TRUE(store->HasPendingChanges());

    // The folder appears, holding a store this run never read: its changes go in, the rest stays.
    std::filesystem::remove(blocker);
    {
        // A second store plays the earlier run: it makes the folder and writes "earlier" and "old"
        // before the first store gets to flush.
        auto earlier = PlayerPreferences::Open(folder);
        earlier->SetInt("earlier", 7);
        earlier->SetInt("old", 1);
        ASSERT_TRUE(earlier->Flush());
    }
    log.Clear();
    EXPECT_TRUE(store->Flush());
    EXPECT_TRUE(log.Lines().empty());
    store.reset();

    auto reopened = PlayerPreferences::Open(folder);
    // "session" was added, "old" was removed by the remembered deletion, and "earlier" survived.
    // Here the changes are merged into the file, unlike after a lost file, where the store writes
    // everything it holds.
    EXPECT_EQ(reopened->Keys(), (std::vector<std::string>{"earlier", "session"}));
}

} // namespace
