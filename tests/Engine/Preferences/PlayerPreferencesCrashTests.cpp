// A writer killed at random moments: a child process writes numbered batches and flushes them, telling the parent
// each number once its flush returned; the parent kills it with SIGKILL, reopens the store and checks that it opens
// cleanly with the last reported batch or the one after it, whole, never a mix.
#include "PreferencesTestSupport.h"

#include <fmt/format.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <random>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace PreferencesTestSupport;
using Engine::Log;
using Engine::PlayerPreferences;

constexpr int KILLS = 150;
// Enough keys that one batch spans several pages of the log, so kills land inside a commit.
constexpr int KEYS_PER_KIND = 40;

std::string StringValue(std::int32_t batch, int key)
{
    return fmt::format("batch {} key {} {}", batch, key, std::string(120, static_cast<char>('a' + batch % 26)));
}

float FloatValue(std::int32_t batch, int key)
{
    return static_cast<float>(batch) + static_cast<float>(key) / 64.0f;
}

// One batch: every key carries its number, the previous batch's marker goes and its own comes.
void WriteBatch(PlayerPreferences& store, std::int32_t batch)
{
    for (int key = 0; key < KEYS_PER_KIND; ++key)
    {
        store.SetInt(fmt::format("int/{}", key), batch * 100 + key);
        store.SetFloat(fmt::format("float/{}", key), FloatValue(batch, key));
        store.SetString(fmt::format("string/{}", key), StringValue(batch, key));
    }
    store.DeleteKey(fmt::format("marker/{}", batch - 1));
    store.SetInt(fmt::format("marker/{}", batch), batch);
    store.SetInt("batch", batch);
}

// The batch the store holds (0 for none), after checking that every key of it agrees; "" when it does.
std::int32_t CheckBatch(const PlayerPreferences& store, std::string& problem)
{
    const std::int32_t batch = store.GetInt("batch", 0);
    if (batch == 0)
    {
        if (!store.Keys().empty())
        {
            problem = "keys without a batch number";
        }
        return 0;
    }
    const std::size_t expectedKeys = 3 * KEYS_PER_KIND + 2;
    if (store.Keys().size() != expectedKeys)
    {
        problem = fmt::format("batch {} has {} keys instead of {}", batch, store.Keys().size(), expectedKeys);
    }
    for (int key = 0; key < KEYS_PER_KIND && problem.empty(); ++key)
    {
        if (store.GetInt(fmt::format("int/{}", key), -1) != batch * 100 + key ||
            store.GetFloat(fmt::format("float/{}", key), -1.0f) != FloatValue(batch, key) ||
            store.GetString(fmt::format("string/{}", key)) != StringValue(batch, key))
        {
            problem = fmt::format("key {} does not belong to batch {}", key, batch);
        }
    }
    if (problem.empty() && store.GetInt(fmt::format("marker/{}", batch), -1) != batch)
    {
        problem = fmt::format("the marker of batch {} is missing", batch);
    }
    return batch;
}

// The child: continues from the batch on disk, reporting each batch after its flush returned true.
[[noreturn]] void RunWriter(const std::string& folder, int report)
{
    Log::SetEchoToStandardError(true);
    auto store = PlayerPreferences::Open(folder);
    for (std::int32_t batch = store->GetInt("batch", 0) + 1;; ++batch)
    {
        WriteBatch(*store, batch);
        if (!store->Flush())
        {
            ::_exit(3);
        }
        if (::write(report, &batch, sizeof(batch)) != static_cast<ssize_t>(sizeof(batch)))
        {
            ::_exit(4);
        }
    }
}

// The last number in whole reports read from `fd`, or `last` when there are none.
std::int32_t DrainReports(int fd, std::int32_t last)
{
    std::int32_t batch = 0;
    while (::read(fd, &batch, sizeof(batch)) == static_cast<ssize_t>(sizeof(batch)))
    {
        last = batch;
    }
    return last;
}

// Kills and reaps the child when a check stops the test early.
struct ChildGuard
{
    pid_t pid = -1;
    ~ChildGuard()
    {
        if (pid > 0)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

TEST_F(PreferencesTest, AWriterKilledAtAnyMomentLeavesTheLastFlushWhole)
{
    std::mt19937 random(20240611);
    std::int32_t onDisk = 0;
    int killedAfterAReport = 0;
    int unreportedFlushesFound = 0;

    for (int kill = 0; kill < KILLS; ++kill)
    {
        int pipeEnds[2] = {-1, -1};
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(pipeEnds[0]);
            RunWriter(m_folder.Path(), pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        ChildGuard guard{child};

        // A mix of moments: before or while the child opens the store, shortly after a flush returned, and
        // anywhere in a run of many flushes.
        std::int32_t reported = onDisk;
        const int kind = kill % 4;
        if (kind == 1 || kind == 3)
        {
            pollfd waitForReport = {pipeEnds[0], POLLIN, 0};
            ASSERT_EQ(::poll(&waitForReport, 1, 10000), 1) << "the writer reported nothing";
            ASSERT_EQ(::read(pipeEnds[0], &reported, sizeof(reported)), static_cast<ssize_t>(sizeof(reported)));
            ++killedAfterAReport;
        }
        const int maxMicroseconds = kind == 0 ? 300 : kind == 1 ? 3000 : kind == 2 ? 30000 : 150;
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxMicroseconds)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        guard.pid = -1;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself with status " << status << " (a flush failed)";
        reported = DrainReports(pipeEnds[0], reported);
        ::close(pipeEnds[0]);

        Log::Capture log;
        auto store = PlayerPreferences::Open(m_folder.Path());
        ASSERT_TRUE(log.Lines().empty()) << "kill " << kill << ": " << log.Lines()[0].text;
        std::string problem;
        const std::int32_t found = CheckBatch(*store, problem);
        ASSERT_TRUE(problem.empty()) << "kill " << kill << ": " << problem;
        ASSERT_TRUE(found == reported || found == reported + 1)
            << "kill " << kill << ": the store holds batch " << found << " after batch " << reported
            << " was reported flushed";
        unreportedFlushesFound += found == reported + 1 ? 1 : 0;
        onDisk = found;
    }
    EXPECT_TRUE(FilesStartingWith(m_folder.Path(), "prefs.sqlite3.damaged").empty());
    std::printf("%d kills, %d after a reported flush, %d found a flush not yet reported, %d batches in all\n", KILLS,
                killedAfterAReport, unreportedFlushesFound, onDisk);
}

} // namespace
