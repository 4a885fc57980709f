// The scoops program's command line: help and version to standard output, one line on standard error and exit 2
// for anything it does not understand, and a headless run that stops after --frames.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

namespace
{

struct RunResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

RunResult RunScoops(const std::string& arguments)
{
    // Each test is its own process under ctest, and they run at once: every call gets its own file.
    static int calls = 0;
    const std::string errFile = testing::TempDir() + "/scoops-cli-stderr-" + std::to_string(getpid()) + "-" +
                                std::to_string(calls++) + ".txt";
    const std::string command = std::string(SCOOPS_BINARY) + " " + arguments + " 2>" + errFile;
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return result;
    }
    std::array<char, 4096> buffer{};
    size_t read = 0;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    {
        result.out.append(buffer.data(), read);
    }
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* err = fopen(errFile.c_str(), "r"); err != nullptr)
    {
        while ((read = fread(buffer.data(), 1, buffer.size(), err)) > 0)
        {
            result.err.append(buffer.data(), read);
        }
        fclose(err);
    }
    std::remove(errFile.c_str());
    return result;
}

int LineCount(const std::string& text)
{
    int lines = 0;
    for (char c : text)
    {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput)
{
    const RunResult help = RunScoops("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    EXPECT_NE(help.out.find("--autoplay"), std::string::npos);
    EXPECT_TRUE(help.err.empty());
    const RunResult version = RunScoops("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("scoops ", 0), 0u);
}

TEST(CommandLine, BadInputGivesOneLineAndExitCode2)
{
    const char* cases[] = {"--no-such-option", "--frames x", "--frames -3", "--autoplay 0", "--bot nobody",
                           "--seed banana", "--headless --frames"};
    for (const char* arguments : cases)
    {
        const RunResult result = RunScoops(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments;
        EXPECT_EQ(LineCount(result.err), 1) << arguments << ": " << result.err;
        EXPECT_LT(result.err.size(), 200u) << arguments << ": " << result.err;
        EXPECT_TRUE(result.out.empty()) << arguments;
    }
}

TEST(CommandLine, HeadlessRunStopsAfterItsFrames)
{
    const std::string log = testing::TempDir() + "/scoops-cli-log-" + std::to_string(getpid()) + ".txt";
    std::remove(log.c_str());
    const RunResult result = RunScoops("--headless --frames 30 --seed 3 --log " + log);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    FILE* file = fopen(log.c_str(), "r");
    EXPECT_NE(file, nullptr) << "--log creates its file";
    if (file != nullptr)
    {
        fclose(file);
    }
}

} // namespace
