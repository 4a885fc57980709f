// The real program, headless over its own data folder: a stop signal in the middle of play ends the run through
// the quit save point, so what the start-up wrote (the use-statistics boot count) is on the disk afterwards, read
// back by a fresh save-data manager the way the next launch reads it.
#include "Core/Startup/StartupTestSupport.h"

#include "Core/SaveData/SaveDataManager.h"
#include "Engine/Base/Log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
using namespace StartupTests;

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Starts the program, waits until its start-up has run and it is playing frames, sends `signal`, and returns
// its exit status (-1 when it did not start or did not end on its own).
int RunUntilSignal(const std::string& dataDir, const std::string& logFile, int signal)
{
    std::vector<std::string> arguments{SCOOPS_BINARY, "--headless", "--data-dir", dataDir, "--log", logFile};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
    {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, SCOOPS_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ReadFile(logFile).find("InitSceneExecutionOrder") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // some frames of play
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::int32_t StoredBootCount(const std::string& dataDir)
{
    const auto store = Engine::PlayerPreferences::Open(dataDir);
    VLCore::SaveDataManager manager(*store);
    manager.Initialise(nullptr);
    return manager.GetInt("stats_boot_count", "", 0);
}

TEST(QuitOnSignal, AStopSignalDuringPlayLosesNoProgress)
{
    Engine::Log::SetEchoToStandardError(false);
    TemporaryFolder folder;
    const std::string dataDir = (folder.Path() / "data").string();
    const std::string logFile = (folder.Path() / "run.log").string();
    for (const int signal : {SIGTERM, SIGINT})
    {
        std::remove(logFile.c_str());
        EXPECT_EQ(RunUntilSignal(dataDir, logFile, signal), 0) << "a clean stop";
        EXPECT_NE(ReadFile(logFile).find("because a stop signal"), std::string::npos) << ReadFile(logFile);
    }
    EXPECT_EQ(StoredBootCount(dataDir), 2) << "both runs' boots were saved on the way out";
    Engine::Log::SetEchoToStandardError(true);
}

} // namespace
