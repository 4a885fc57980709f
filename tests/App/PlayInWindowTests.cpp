// The game played in a real window on an X display of the test's own (Xvfb), the way a person plays it with the
// mouse: a click that really goes through the X server starts the level, and the built-in player, whose finger
// is the mouse in a window (its events go onto the platform's event queue and come in through the window like a
// person's), plays a whole level through start, scooping, done, toppings and done until the next customer comes.
#include "Support/PrivateDisplay.h"
#include "Support/RunProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace
{

using TestSupport::PrivateDisplay;
using TestSupport::ProgramResult;

// `text` as one word of a shell command line.
std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
    {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

class PlayInWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!display.Problem().empty())
        {
            GTEST_SKIP() << "no window test: " << display.Problem();
        }
    }

    std::string Environment() const
    {
        return "DISPLAY=" + display.Name() + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy";
    }
    static std::string FreshFolder(const std::string& name)
    {
        const std::string folder = testing::TempDir() + "/scoops-window-" + name + "-" + std::to_string(getpid());
        TestSupport::RunProgram("rm -rf '" + folder + "' && mkdir -p '" + folder + "'");
        return folder;
    }

    static inline PrivateDisplay display;
};

TEST_F(PlayInWindow, AMouseClickThroughTheXServerStartsTheLevel)
{
    if (TestSupport::RunProgram("command -v xdotool").exitCode != 0)
    {
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    }
    const std::string folder = FreshFolder("click");
    const std::string log = folder + "/log.txt";
    // Clicks in the lower middle of the window every half second, as an impatient person would, until the level
    // has started (clicks before the start prompt shows are ignored), then closes the program with SIGTERM.
    const std::string script = Environment() + " '" SCOOPS_BINARY "' --data-dir '" + folder + "/data' 2>'" + log +
                               "' & pid=$!\n"
                               "for i in $(seq 300); do id=$(xdotool search --name '^Scoops$' 2>/dev/null | head -1);"
                               " [ -n \"$id\" ] && break; sleep 0.1; done\n"
                               "[ -n \"$id\" ] || { kill -9 $pid; echo nowindow; exit 0; }\n"
                               "for i in $(seq 120); do grep -q StartGame '" +
                               log +
                               "' && break;"
                               " DISPLAY=" +
                               display.Name() +
                               " xdotool mousemove --window $id 270 720 click 1;"
                               " sleep 0.5; done\n"
                               "sleep 1; kill -TERM $pid; wait $pid; echo exit=$?\n";
    const ProgramResult run = TestSupport::RunProgram("DISPLAY=" + display.Name() + " bash -c " + ShellQuoted(script));
    const std::string programLog = TestSupport::RunProgram("cat '" + log + "'").out;
    ASSERT_EQ(run.out.find("nowindow"), std::string::npos) << "no window appeared:\n" << programLog;
    EXPECT_NE(run.out.find("exit=0"), std::string::npos) << run.out << programLog;
    EXPECT_NE(programLog.find("on \"x11\""), std::string::npos) << programLog;
    EXPECT_NE(programLog.find("press down"), std::string::npos) << programLog;
    EXPECT_NE(programLog.find("StartGame"), std::string::npos) << programLog;
}

TEST_F(PlayInWindow, TheBuiltInPlayerPlaysALevelThroughTheWindowToTheNextCustomer)
{
    const std::string folder = FreshFolder("bot");
    const ProgramResult run = TestSupport::RunProgram(Environment() +
                                                      " '" SCOOPS_BINARY "' --autoplay 1 --seed 5 "
                                                      "--bot perfect --data-dir '" +
                                                      folder + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("on \"x11\""), std::string::npos) << "a real window: " << run.err;
    EXPECT_NE(run.out.find("level-complete index=0 played=1 stars=3 penalties=0"), std::string::npos)
        << run.out << run.err;
    for (const char* step :
         {"press down", "StartGame", "no more balls", "Toppings penalty : 0", "PullBackForStartScreen"})
    {
        EXPECT_NE(run.err.find(step), std::string::npos) << step;
    }
    EXPECT_NE(run.err.find("level index 1 (played 1) begins"), std::string::npos) << "the next customer walks in";
}

} // namespace
