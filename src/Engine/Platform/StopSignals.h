// SIGINT and SIGTERM as a request to stop: the frame loop sees it at the next frame and ends the run cleanly (the
// scene hears OnQuit, pictures are written, the exit code is 0) instead of dying mid-frame.
#pragma once

namespace Engine
{

class StopSignals
{
public:
    // Installs the handlers (once; later calls do nothing).
    static void Install();
    static bool Requested();
    // As if a signal had arrived.
    static void Request();
    static void Reset();
};

} // namespace Engine
