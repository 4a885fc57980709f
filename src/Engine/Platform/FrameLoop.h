// The run loop of the program: owns the platform backends (a window with the OpenGL renderer, a hidden offscreen
// surface with the same renderer for headless pictures, or nothing and the null renderer), and drives a scene:
// platform events -> pointers, one scene frame (Scene::StepFrame, which renders at its step 9), present, pace.
//
//   - Window: frames step by the real time that passed (the scene clock clamps long stalls); vsync paces them, and
//     without vsync the loop sleeps to the scene clock's target frame rate (Clock::TargetFrameRate; the display's
//     refresh rate when none is set). F11 and Alt+Enter toggle full screen.
//   - Headless (offscreen or none): fixed 1/60 s frames, as fast as the machine allows. Offscreen, only the frames
//     whose pictures are written are drawn (drawing changes nothing in the game).
//   - Focus lost, minimised or sent to the background: Scene::Pause(true), and no frames are stepped (game time
//     stands still) until all of those are over, then Scene::Pause(false).
//   - The window's close, SIGINT or SIGTERM, or `frames` frames stepped: the loop ends, the scene hears Quit, and
//     Run returns 0 (1 when a picture could not be written).
//   - Pictures: `screenshotFile` gets the last frame when the run ends. `screenshotDirectory` gets
//     frame-NNNNNN.png every `screenshotInterval` frames (the first frame, then every interval after it; 0: none)
//     and frame-NNNNNN-LABEL.png for every RenderSystem::RequestScreenshot(LABEL), plus the last frame.
//   - The screen size of the scene's renderer and pointers follows the window's drawable size.
#pragma once

#include "Engine/Platform/Window.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace Engine
{

class GlRenderer;
class RenderBackend;
class Scene;

enum class Display
{
    Window,
    Offscreen, // headless, with pictures
    None,      // headless, nothing drawn
};

struct FrameLoopSettings
{
    Display display = Display::Window;
    WindowSettings window;    // also the picture size when offscreen, and the screen size when none
    std::int64_t frames = -1; // stop after this many frames; negative: until closed
    std::string screenshotFile;
    std::string screenshotDirectory;
    int screenshotInterval = 60;
    int samples = 4; // multisampling of the rendered frame
};

class FrameLoop
{
public:
    explicit FrameLoop(FrameLoopSettings settings);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Makes the backends. False, with one clear log line, when the window or the offscreen surface cannot be
    // opened or the picture folder cannot be made.
    [[nodiscard]] bool Open();

    // Runs `scene` until the loop ends (see the top of this file) and returns the exit code.
    int Run(Scene& scene);

    // Run in pieces, for tests and tools: Attach once, Step until it returns false, then Finish.
    void Attach(Scene& scene);
    // Handles the pending platform events and, unless paused, steps, presents and paces one frame. False once the
    // loop should end.
    bool Step(Scene& scene);
    int Finish(Scene& scene);

    void RequestStop() { m_stopRequested = true; }
    bool IsPaused() const { return m_unfocused || m_minimised || m_inBackground; }
    std::int64_t FramesStepped() const { return m_framesStepped; }
    // None when headless without pictures.
    Window* GetWindow() const { return m_window.get(); }
    RenderBackend& Renderer() const;
    const FrameLoopSettings& Settings() const { return m_settings; }

private:
    void HandleEvents(Scene& scene);
    void UpdateScreenSize(Scene& scene);
    void SetPaused(Scene& scene, bool wasPaused);
    void Present();
    void Pace(Scene& scene);
    bool WritePictures(Scene& scene);
    bool WritePicture(Scene& scene, const std::string& path);

    FrameLoopSettings m_settings;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<GlRenderer> m_renderer;
    bool m_stopRequested = false;
    bool m_closeRequested = false;
    bool m_unfocused = false;
    bool m_minimised = false;
    bool m_inBackground = false;
    bool m_pictureFailed = false;
    std::int64_t m_framesStepped = 0;
    std::chrono::steady_clock::time_point m_lastFrame;
    std::chrono::steady_clock::time_point m_nextDeadline;
    bool m_firstFrame = true;
};

} // namespace Engine
