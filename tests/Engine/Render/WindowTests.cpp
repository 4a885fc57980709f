// The program in a real window on an X display of its own (Xvfb on a free display number, never the caller's
// DISPLAY): it opens its portrait window and shows its frames in it, toggles full screen on F11, and exits 0 with
// OnQuit when the window is closed the way a window manager closes it (WM_DELETE_WINDOW) or when sent SIGTERM.
#include "Support/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

// Last: Xlib defines macros (None, Bool, Status) that would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

using namespace std::chrono_literals;

using TestSupport::PrivateDisplay;

class WindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!display.Problem().empty())
        {
            GTEST_SKIP() << "no window test: " << display.Problem();
        }
        x = XOpenDisplay(display.Name().c_str());
        ASSERT_NE(x, nullptr) << "cannot connect to " << display.Name();
    }
    void TearDown() override
    {
        if (m_program > 0)
        {
            kill(m_program, SIGKILL);
            waitpid(m_program, nullptr, 0);
        }
        if (x != nullptr)
        {
            XCloseDisplay(x);
        }
    }

    void StartProgram(const char* sample = "sphere")
    {
        m_log = testing::TempDir() + "/scoops-window-" + std::to_string(getpid()) + ".log";
        m_program = fork();
        if (m_program == 0)
        {
            setenv("DISPLAY", display.Name().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            const int log = open(m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(log, STDERR_FILENO);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);
            execl(SCOOPS_BINARY, SCOOPS_BINARY, "--sample", sample, static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // The program's top-level window, once it is there.
    Window FindWindow(std::chrono::seconds patience = 30s)
    {
        const auto giveUp = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < giveUp)
        {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) != 0)
            {
                for (unsigned int i = 0; i < count; ++i)
                {
                    char* name = nullptr;
                    if (XFetchName(x, children[i], &name) != 0 && name != nullptr)
                    {
                        const bool ours = std::string(name) == "Scoops";
                        XFree(name);
                        if (ours)
                        {
                            const Window found = children[i];
                            XFree(children);
                            return found;
                        }
                    }
                }
                if (children != nullptr)
                {
                    XFree(children);
                }
            }
            std::this_thread::sleep_for(100ms);
        }
        return 0;
    }

    // What a window manager sends when the user clicks the close button.
    void RequestClose(Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(x, window, False, NoEventMask, &event);
        XFlush(x);
    }

    // The exit code, or -1 when it did not exit in time.
    int WaitForExit(std::chrono::seconds patience = 30s)
    {
        const auto giveUp = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < giveUp)
        {
            int status = 0;
            if (waitpid(m_program, &status, WNOHANG) == m_program)
            {
                m_program = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(50ms);
        }
        return -1;
    }

    // Share of the window's visible pixels in `area` (top-left origin) that are strawberry pink.
    float PinkShareOnScreen(Window window, int left, int top, int width, int height)
    {
        XImage* image = XGetImage(x, window, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
        if (image == nullptr)
        {
            return 0.0f;
        }
        int pink = 0;
        for (int py = 0; py < height; ++py)
        {
            for (int px = 0; px < width; ++px)
            {
                const unsigned long pixel = XGetPixel(image, px, py);
                const int r = static_cast<int>((pixel >> 16) & 0xff), g = static_cast<int>((pixel >> 8) & 0xff);
                pink += (r - g > 45 && r > 150) ? 1 : 0;
            }
        }
        XDestroyImage(image);
        return static_cast<float>(pink) / static_cast<float>(width * height);
    }

    // Sends a key to the window the way a test driver does; false when xdotool is not there.
    bool SendKey(Window window, const char* key)
    {
        const std::string command = "DISPLAY=" + display.Name() + " xdotool key --window " + std::to_string(window) +
                                    " " + key + " > /dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    std::string Log() const
    {
        std::ifstream file(m_log);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    pid_t Program() const { return m_program; }

    PrivateDisplay display;
    Display* x = nullptr;

private:
    pid_t m_program = -1;
    std::string m_log;
};

TEST_F(WindowTest, ClosingTheWindowEndsTheRunCleanly)
{
    StartProgram();
    const Window window = FindWindow();
    ASSERT_NE(window, 0u) << "no window appeared; the program said:\n" << Log();
    XWindowAttributes attributes{};
    XGetWindowAttributes(x, window, &attributes);
    EXPECT_EQ(attributes.width, 540);
    EXPECT_EQ(attributes.height, 960);
    std::this_thread::sleep_for(2s);
    // What reaches the window is the frame: the ball is in the middle of it.
    EXPECT_GT(PinkShareOnScreen(window, 170, 330, 200, 260), 0.2f);
    if (SendKey(window, "F11"))
    {
        std::this_thread::sleep_for(500ms);
        EXPECT_NE(Log().find("window: entered full screen"), std::string::npos) << Log();
        SendKey(window, "alt+Return");
        std::this_thread::sleep_for(500ms);
        EXPECT_NE(Log().find("window: left full screen"), std::string::npos) << Log();
    }
    RequestClose(window);
    EXPECT_EQ(WaitForExit(), 0) << Log();
    const std::string log = Log();
    EXPECT_NE(log.find("because the window was closed"), std::string::npos) << log;
    EXPECT_EQ(log.find("stopped after 0 frames"), std::string::npos) << "it ran frames in the window: " << log;
}

// The canvas sample (a 3D object under buttons, texts in both fonts, a radial fill and a pop-up) in a real window.
TEST_F(WindowTest, TheCanvasSampleRunsInAWindowAndEndsOnClose)
{
    StartProgram("ui");
    const Window window = FindWindow();
    ASSERT_NE(window, 0u) << "no window appeared; the program said:\n" << Log();
    std::this_thread::sleep_for(3s);
    RequestClose(window);
    EXPECT_EQ(WaitForExit(), 0) << Log();
    EXPECT_NE(Log().find("because the window was closed"), std::string::npos) << Log();
}

TEST_F(WindowTest, SigtermEndsTheRunCleanly)
{
    StartProgram("ui");
    ASSERT_NE(FindWindow(), 0u) << "no window appeared; the program said:\n" << Log();
    std::this_thread::sleep_for(1s);
    kill(Program(), SIGTERM);
    EXPECT_EQ(WaitForExit(), 0) << Log();
    EXPECT_NE(Log().find("because a stop signal"), std::string::npos) << Log();
}

} // namespace
