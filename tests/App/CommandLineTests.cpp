// The scoops program's command line: help and version to standard output, one line on standard error and exit 2
// for anything it does not understand, and a headless run that stops after --frames.
#include "Support/RunProgram.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace
{

using TestSupport::ProgramResult;

// Each test starts the real program as a separate process through RunScoops, which puts
// SCOOPS_BINARY in front of the given arguments and returns the exit code together with the
// captured standard output and standard error. The tests judge the program by these three results
// alone, except the headless run, which also looks for the log file on disk.
ProgramResult RunScoops(const std::string& arguments)
{
    return TestSupport::RunProgram(std::string(SCOOPS_BINARY) + " " + arguments);
}

int LineCount(const std::string& text)
{
    int lines = 0;
    for (char c : text)
    {
        // Only newline characters count, so a last line without one is not counted: "a\nb" gives 1
        // and an empty text gives 0.
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput)
{
    const ProgramResult help = RunScoops("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    EXPECT_NE(help.out.find("--autoplay"), std::string::npos);
    EXPECT_TRUE(help.err.empty());
    const ProgramResult version = RunScoops("--version");
    EXPECT_EQ(version.exitCode, 0);
    // rfind with position 0 can match only at the very start, so this is a prefix test; the
    // version text after the name stays free to change.
    EXPECT_EQ(version.out.rfind("scoops ", 0), 0u);
}

TEST(CommandLine, BadInputGivesOneLineAndExitCode2)
{
    const char* cases[] = {"--no-such-option", "--frames x", "--frames -3", "--autoplay 0", "--bot nobody",
                           "--seed banana", "--headless --frames", "--screenshot-interval -1"};
    for (const char* arguments : cases)
    {
        const ProgramResult result = RunScoops(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments;
        EXPECT_EQ(LineCount(result.err), 1) << arguments << ": " << result.err;
        EXPECT_LT(result.err.size(), 200u) << arguments << ": " << result.err;
        EXPECT_TRUE(result.out.empty()) << arguments;
    }
}

TEST(CommandLine, HeadlessRunStopsAfterItsFrames)
{
    const std::string log = testing::TempDir() + "/scoops-cli-log-" + std::to_string(getpid()) + ".txt";
    // A file left under the same name would let the check below pass without the program having
    // written anything.
    std::remove(log.c_str());
    const ProgramResult result = RunScoops("--headless --frames 30 --seed 3 --log " + log);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    FILE* file = fopen(log.c_str(), "r");
    EXPECT_NE(file, nullptr) << "--log creates its file";
    if (file != nullptr)
    {
        fclose(file);
    }
}

} // namespace
