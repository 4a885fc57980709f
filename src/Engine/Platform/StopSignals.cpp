/*
 * Turns SIGINT and SIGTERM into one process-wide flag that a loop can poll; the handler only
 * stores to it, and it stays set until Reset.
 */
#include "Engine/Platform/StopSignals.h"

#include <atomic>
#include <csignal>

namespace Engine
{

namespace
{

// Lock-free, so the handler may touch it.
std::atomic<bool> s_requested{false};
std::atomic<bool> s_installed{false};

void OnStopSignal(int /*signal*/)
{
    s_requested.store(true);
}

} // namespace

void StopSignals::Install()
{
    // The exchange reads and sets in one step, so of two threads calling at once only one
    // installs.
    if (s_installed.exchange(true))
    {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopSignals::Requested()
{
    return s_requested.load();
}

void StopSignals::Request()
{
    s_requested.store(true);
}

void StopSignals::Reset()
{
    s_requested.store(false);
}

} // namespace Engine
