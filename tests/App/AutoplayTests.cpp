// The scoops program played by its built-in player, headless, checked on its level lines and its stored progress:
// the perfect player's three stars on every level and the progress the next run continues from, the players that
// make given mistakes, the undo player's customer walking in again, a recorded run played back line for line, and
// the one clear message for a recording the program does not understand.
#include "Support/RunProgram.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using TestSupport::ProgramResult;

// The arguments are one command-line string, joined to the SCOOPS_BINARY path by a space; nothing
// is quoted here.
ProgramResult RunScoops(const std::string& arguments)
{
    return TestSupport::RunProgram(std::string(SCOOPS_BINARY) + " " + arguments);
}

// A fresh folder of this test's own for the player-preferences store and the files of a run.
std::string FreshFolder(const std::string& name)
{
    // The process id keeps test processes running side by side apart, and the name keeps the
    // folders of one process apart.
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("scoops-autoplay-" + std::to_string(getpid()) + "-" + name);
    // Process ids come round again, so leftovers under the same name are cleared; progress stored
    // there would change the level a run starts on.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

// A file that cannot be opened gives an empty string, not an error; callers notice it by the lines
// they then fail to find.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A final newline adds no extra entry: "a\nb\n" gives two lines and empty text gives none. An
// empty line in the middle does count.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

// The defaults of -1 lie outside what the pattern in LevelLines can match, so an unset field
// cannot pass for a parsed one.
struct LevelLine
{
    int index = -1;
    int played = -1;
    int stars = -1;
    int penalties = -1;
};

// Every line of standard output must be a level line, in exactly its form.
std::vector<LevelLine> LevelLines(const std::string& out)
{
    static const std::regex form(R"(level-complete index=(\d+) played=(\d+) stars=([1-3]) penalties=(\d+))");
    std::vector<LevelLine> levels;
    for (const std::string& line : Lines(out))
    {
        std::smatch match;
        // regex_match needs the whole line to fit, so extra text before or after fails, and so
        // does a star count of 0 or 4.
        if (!std::regex_match(line, match, form))
        {
            // Records the failure without stopping, so every bad line is reported and the good
            // ones are still returned.
            ADD_FAILURE() << "not a level line: '" << line << "'";
            continue;
        }
        levels.push_back({std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]), std::stoi(match[4])});
    }
    return levels;
}

// The seed is fixed at 7 so that runs can be compared with each other. Autoplay(4, "undo", "d")
// gives "--headless --autoplay 4 --seed 7 --bot undo --data-dir d", and `more` follows after a
// space when it is not empty.
std::string Autoplay(int levels, const std::string& bot, const std::string& dataDir, const std::string& more = "")
{
    return "--headless --autoplay " + std::to_string(levels) + " --seed 7 --bot " + bot + " --data-dir " + dataDir +
           (more.empty() ? "" : " " + more);
}

TEST(Autoplay, PerfectPlayerGetsThreeStarsOnEveryLevelAndTheNextRunGoesOn)
{
    const std::string data = FreshFolder("perfect");
    const ProgramResult run = RunScoops(Autoplay(25, "perfect", data));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<LevelLine> levels = LevelLines(run.out);
    // Fatal, because the loop below uses the same positions to index the list of 25 expected
    // levels.
    ASSERT_EQ(levels.size(), 25u);
    // The list's twenty levels, then on from the loop-back level.
    const std::vector<int> indices{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 4, 5, 6, 7, 8};
    for (size_t i = 0; i < levels.size(); ++i)
    {
        EXPECT_EQ(levels[i].index, indices[i]) << "line " << i + 1;
        EXPECT_EQ(levels[i].played, static_cast<int>(i) + 1) << "line " << i + 1;
        EXPECT_EQ(levels[i].stars, 3) << "level index " << levels[i].index;
        EXPECT_EQ(levels[i].penalties, 0) << "level index " << levels[i].index;
    }

    // The quit stored the progress: the next run starts where this one stopped.
    const ProgramResult next = RunScoops(Autoplay(1, "perfect", data));
    ASSERT_EQ(next.exitCode, 0) << next.err;
    const std::vector<LevelLine> continued = LevelLines(next.out);
    ASSERT_EQ(continued.size(), 1u);
    // The first run ended on index 8 with 25 levels played, so the same data folder must lead to
    // index 9 and 26.
    EXPECT_EQ(continued[0].index, 9);
    EXPECT_EQ(continued[0].played, 26);
}

TEST(Autoplay, WrongColourPlayerLosesAStarOnEveryLevel)
{
    const ProgramResult run = RunScoops(Autoplay(4, "wrong-colour", FreshFolder("wrong")));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<LevelLine> levels = LevelLines(run.out);
    ASSERT_EQ(levels.size(), 4u);
    // A level whose order the player could not get wrong would make the star and penalty checks
    // below meaningless, so that message must be absent.
    EXPECT_EQ(run.err.find("cannot miss its order"), std::string::npos) << "every level's tub allows a miss";
    for (size_t i = 0; i < levels.size(); ++i)
    {
        // An upper bound, since the test asks only that a star is lost; the penalty count is
        // exact.
        EXPECT_LE(levels[i].stars, 2) << "level index " << levels[i].index;
        EXPECT_EQ(levels[i].penalties, 1) << "only the first ball misses";
    }
}

TEST(Autoplay, SkipToppingsPlayerLosesAStarOnEveryLevelThatWantsATopping)
{
    // Every level of the game wants a topping.
    const ProgramResult run = RunScoops(Autoplay(3, "skip-toppings", FreshFolder("skip")));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<LevelLine> levels = LevelLines(run.out);
    ASSERT_EQ(levels.size(), 3u);
    for (const LevelLine& level : levels)
    {
        EXPECT_LE(level.stars, 2) << "level index " << level.index;
        // With the balls correct, the one penalty left is for the topping that was skipped.
        EXPECT_EQ(level.penalties, 1) << "the balls are as ordered";
    }
}

TEST(Autoplay, UndoPlayerStillGetsThreeStarsAndTheSameCustomerWalksInAgain)
{
    const std::string data = FreshFolder("undo");
    // The walk-ins and undos are looked up in this log, because standard output may hold nothing
    // but level lines.
    const std::string log = data + "/run.log";
    const ProgramResult run = RunScoops(Autoplay(3, "undo", data, "--log " + log));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<LevelLine> levels = LevelLines(run.out);
    ASSERT_EQ(levels.size(), 3u);
    for (const LevelLine& level : levels)
    {
        EXPECT_EQ(level.stars, 3) << "level index " << level.index;
    }
    // Each level: a customer walks in, undo, the same customer walks in again, and the level is played.
    static const std::regex walkIn(
        R"(autoplay: level index (\d+) \(played (\d+)\) begins; customer (\d+) '(.*)' walks in)");
    static const std::regex undo(R"(autoplay: undo on level index (\d+) ball 1)");
    std::vector<std::string> customers;
    std::vector<int> undoneLevels;
    std::string customerBeforeUndo;
    int checkedWalkIns = 0;
    // Set by an undo and cleared by the next walk-in, which is the only one compared. On level 0
    // the first walk-in is remembered, the undo sets the flag and the second walk-in is checked;
    // the first walk-in of level 1 then finds the flag clear and just replaces the remembered
    // customer.
    bool undoPending = false;
    for (const std::string& line : Lines(ReadFile(log)))
    {
        std::smatch match;
        // regex_search, unlike the match for level lines, lets a log line carry other text around
        // the message.
        if (std::regex_search(line, match, walkIn))
        {
            if (undoPending)
            {
                // Number and name are compared together, so a different customer with the same
                // name would still fail.
                EXPECT_EQ(match[3].str() + " " + match[4].str(), customerBeforeUndo) << line;
                ++checkedWalkIns;
                undoPending = false;
            }
            customerBeforeUndo = match[3].str() + " " + match[4].str();
        }
        else if (std::regex_search(line, match, undo))
        {
            undoneLevels.push_back(std::stoi(match[1]));
            undoPending = true;
        }
    }
    // Comparing the whole list catches a missing undo, a second one on the same level and a wrong
    // order.
    EXPECT_EQ(undoneLevels, (std::vector<int>{0, 1, 2})) << "one undo on every level";
    // Without this count the test could pass with no comparison made, for instance if the walk-in
    // pattern matched nothing.
    EXPECT_EQ(checkedWalkIns, 3);
}

TEST(Autoplay, RecordedRunPlayedBackGivesTheSameLinesAndEndsWithAQuit)
{
    const std::string recorded = FreshFolder("record");
    const std::string file = recorded + "/run.pointers";
    const ProgramResult run = RunScoops(Autoplay(2, "perfect", recorded, "--record " + file));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(LevelLines(run.out).size(), 2u);

    // A folder of its own, so the replay starts without stored progress just as the recorded run
    // did.
    const std::string replayed = FreshFolder("replay");
    // The seed matches the recorded run, and neither --autoplay nor --bot is given, so the play
    // has to come from the file.
    const ProgramResult replay = RunScoops("--headless --seed 7 --data-dir " + replayed + " --replay " + file);
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.out, run.out);

    // The replay's end was a quit: its progress was stored.
    const ProgramResult next = RunScoops(Autoplay(1, "perfect", replayed));
    ASSERT_EQ(next.exitCode, 0) << next.err;
    const std::vector<LevelLine> continued = LevelLines(next.out);
    ASSERT_EQ(continued.size(), 1u);
    // The replay finished indices 0 and 1, so the next run must begin at index 2 as the third
    // level played.
    EXPECT_EQ(continued[0].index, 2);
    EXPECT_EQ(continued[0].played, 3);
}

// Counts the way Lines splits, so a single message is 1 with or without its final newline.
int LineCount(const std::string& text)
{
    return static_cast<int>(Lines(text).size());
}

TEST(Autoplay, ARecordingItDoesNotUnderstandIsRefusedWithOneMessage)
{
    const std::string folder = FreshFolder("refused");
    const std::string file = folder + "/not-a-recording.txt";
    {
        // The inner block closes the stream, which flushes the text to disk before the program
        // reads it.
        std::ofstream out(file);
        // The same four lines as in the next test except for 7 in place of 1 in the header, so the
        // version is what the program has to object to.
        out << "scoops-pointer-recording 7\nscreen 540 960\nseed 7\nend 0\n";
    }
    const ProgramResult run = RunScoops("--headless --data-dir " + folder + " --replay " + file);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
    EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
    // The quoted form with the word version matters, because the file's seed is 7 too.
    EXPECT_NE(run.err.find("version '7'"), std::string::npos) << run.err;
}

TEST(Autoplay, AutoplayAndReplayTogetherAreRefused)
{
    const std::string folder = FreshFolder("both");
    const std::string file = folder + "/run.pointers";
    {
        std::ofstream out(file);
        out << "scoops-pointer-recording 1\nscreen 540 960\nseed 7\nend 0\n";
    }
    // The recording exists and has the version 1 header, so the clash of the two options is what
    // is being tested. Exit code 2 sets this apart from the 1 for a recording that is not
    // understood.
    const ProgramResult run = RunScoops("--headless --autoplay 1 --replay " + file);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
    EXPECT_TRUE(run.out.empty());
}

} // namespace
