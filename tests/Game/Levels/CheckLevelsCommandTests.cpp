// `scoops --check-levels`: the shipped assets pass silently with exit code 0; a broken assets folder exits 1 with
// exactly one line on standard error, naming the file and the field.
#include "Core/SaveData/SaveDataTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Runs the built program through the shell, as a user would, and compares its exit code and both
// output streams with what is expected. RunScoops reads standard output from a pipe and standard
// error from a file in the test's scratch folder, then hands all three back in a RunResult. The
// failing runs work on a copy of the assets, so the shipped ones stay untouched. An exitCode of -1
// means that the program never ran or did not exit normally.
struct RunResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

RunResult RunScoops(const std::string& arguments, const fs::path& scratch)
{
    const fs::path errFile = scratch / "stderr.txt";
    // popen carries one stream only, so standard error goes to a file; the quotes keep a path with
    // spaces in one piece.
    const std::string command = std::string(SCOOPS_BINARY) + " " + arguments + " 2>'" + errFile.string() + "'";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return result;
    }
    std::array<char, 4096> buffer{};
    size_t read = 0;
    // Reads until the program closes its output, which has to come before pclose: a full pipe
    // would otherwise leave the child waiting.
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    {
        result.out.append(buffer.data(), read);
    }
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    std::stringstream text;
    text << err.rdbuf();
    result.err = text.str();
    return result;
}

TEST(CheckLevelsCommand, TheShippedAssetsPassSilently)
{
    SaveDataTests::TemporaryFolder scratch;
    const RunResult run = RunScoops("--check-levels", scratch.Path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
}

TEST(CheckLevelsCommand, ABrokenAssetsFolderExitsWithOneLineNamingTheFileAndTheField)
{
    SaveDataTests::TemporaryFolder scratch;
    const fs::path assets = scratch.Path() / "assets";
    fs::create_directories(assets);
    fs::copy(fs::path(SCOOPS_ASSETS) / "toppings", assets / "toppings", fs::copy_options::recursive);
    fs::copy(fs::path(SCOOPS_ASSETS) / "levels", assets / "levels", fs::copy_options::recursive);
    // The third level asks for more than a whole ball of its first colour.
    const fs::path level = assets / "levels" / "level03" / "level.json";
    std::ifstream in(level);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string json = text.str();
    const std::string share = "\"percentage\": 100";
    ASSERT_NE(json.find(share), std::string::npos);
    // Only the first match changes, which is why the expected message names balls[0] and
    // ballColours[0].
    json.replace(json.find(share), share.size(), "\"percentage\": 140");
    std::ofstream(level) << json;

    const RunResult run = RunScoops("--check-levels --assets '" + assets.string() + "'", scratch.Path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, level.string() + ": balls[0].ballColours[0].percentage: 140 is outside 0..100\n");
    EXPECT_EQ(run.out, "");

    // The level is still broken, yet the missing folder is the one fault reported: the toppings
    // are checked before the levels.
    fs::remove_all(assets / "toppings");
    const RunResult noToppings = RunScoops("--check-levels --assets '" + assets.string() + "'", scratch.Path());
    EXPECT_EQ(noToppings.exitCode, 1);
    EXPECT_EQ(noToppings.err, (assets / "toppings").string() + ": the toppings folder is missing\n");
}

} // namespace
