// An X display of a test's own: an Xvfb server on the first free display number, which it picks itself
// (-displayfd), never the caller's DISPLAY. Problem() says why there is none (Xvfb missing or not starting).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace TestSupport
{

// The constructor forks an Xvfb process and reads the display number it writes to a pipe; the
// destructor ends that process. Check Problem() first: when it is empty, Name() holds a display
// such as ":99", otherwise Name() is empty. Copying is deleted because each object owns its
// process.
class PrivateDisplay
{
public:
    PrivateDisplay()
    {
        if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        {
            m_problem = "Xvfb is not installed (scripts/setup installs it)";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0)
        {
            m_problem = "no pipe for Xvfb";
            return;
        }
        m_pid = fork();
        if (m_pid == 0)
        {
            close(fds[0]);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1600x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            // Reached only if execlp failed; leaves without running the exit handlers copied from
            // the test process.
            _exit(127);
        }
        // While the parent held this end open, a child that died would not show up as end of file.
        close(fds[1]);
        pollfd wait{fds[0], POLLIN, 0};
        std::string number;
        // The ten seconds apply to each byte, not to the whole number.
        while (poll(&wait, 1, 10000) > 0)
        {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
            {
                break;
            }
            number += c;
        }
        close(fds[0]);
        if (number.empty())
        {
            m_problem = "Xvfb did not start";
            return;
        }
        m_name = ":" + number;
    }
    ~PrivateDisplay()
    {
        // After an early return or a failed fork the id is -1, and kill with -1 would signal every
        // process it may.
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    const std::string& Problem() const { return m_problem; }
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
    std::string m_problem;
};

} // namespace TestSupport
