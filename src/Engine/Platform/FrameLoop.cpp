/*
 * Drives a scene frame by frame and writes the pictures asked for. Open builds the window and then
 * the renderer; Attach lends the renderer to the scene's RenderSystem; Step handles events, may
 * stop or idle, and otherwise steps, presents, writes pictures and paces; Finish writes the
 * closing pictures, quits the scene and takes the renderer back. The calls must come in that
 * order, and the loop has to outlive the scene's use of its renderer. m_framesStepped ties the
 * parts together: it counts towards the frame limit, picks the interval pictures and numbers their
 * files.
 */
#include "Engine/Platform/FrameLoop.h"

#include "Engine/Base/Log.h"
#include "Engine/Platform/StopSignals.h"
#include "Engine/Render/GlRenderer.h"
#include "Engine/Render/NullRenderer.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Scene.h"

#include <filesystem>
#include <system_error>
#include <thread>

namespace Engine
{

namespace
{

using SteadyClock = std::chrono::steady_clock;

// Labels come from game code and bots: only letters, digits, '-' and '_' reach the file name.
std::string SafeLabel(const std::string& label)
{
    std::string safe;
    for (const char c : label)
    {
        // Works on bytes: "boss/2 a" becomes "boss-2-a", and a two-byte UTF-8 letter becomes two
        // dashes. With '/' and '.' replaced, a label cannot lead out of the picture folder.
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        safe += plain ? c : '-';
    }
    return safe.empty() ? std::string("picture") : safe;
}

std::string FrameFileName(std::int64_t frame, const std::string& label)
{
    // Frame 61 with the label "a b" gives frame-000061-a-b.png; the zero padding keeps names in
    // frame order up to 999999.
    std::string name = fmt::format("frame-{:06}", frame);
    if (!label.empty())
    {
        name += "-" + SafeLabel(label);
    }
    return name + ".png";
}

} // namespace

FrameLoop::FrameLoop(FrameLoopSettings settings) : m_settings(std::move(settings)) {}

FrameLoop::~FrameLoop()
{
    // The renderer's GL objects go while the window's context is still there.
    m_renderer.reset();
    m_window.reset();
}

bool FrameLoop::Open()
{
    if (!m_settings.screenshotDirectory.empty())
    {
        std::error_code error;
        std::filesystem::create_directories(m_settings.screenshotDirectory, error);
        if (error)
        {
            Log::Error("pictures: cannot make the folder {}: {}", m_settings.screenshotDirectory, error.message());
            return false;
        }
    }
    if (m_settings.display == Display::None)
    {
        return true;
    }
    WindowSettings windowSettings = m_settings.window;
    windowSettings.offscreen = m_settings.display == Display::Offscreen;
    m_window = Window::Open(windowSettings);
    if (!m_window)
    {
        return false;
    }
    m_renderer = std::make_unique<GlRenderer>(GlRendererSettings{.samples = m_settings.samples});
    return true;
}

RenderBackend& FrameLoop::Renderer() const
{
    return m_renderer ? static_cast<RenderBackend&>(*m_renderer) : NullRenderer::Shared();
}

int FrameLoop::Run(Scene& scene)
{
    Attach(scene);
    while (Step(scene))
    {
    }
    return Finish(scene);
}

void FrameLoop::Attach(Scene& scene)
{
    RenderSystem& renderSystem = scene.System<RenderSystem>();
    renderSystem.SetBackend(&Renderer());
    // Nobody looks at a headless run's screen between the pictures it writes.
    renderSystem.SetDrawsEveryFrame(m_settings.display == Display::Window);
    // Without a window HandleEvents returns early, so this is the one place where the scene then
    // gets its size.
    UpdateScreenSize(scene);
    StopSignals::Install();
    m_firstFrame = true;
    m_nextDeadline = SteadyClock::now();
}

void FrameLoop::UpdateScreenSize(Scene& scene)
{
    const Vector2Int size = m_window ? m_window->DrawableSize() : m_settings.window.size;
    scene.System<RenderSystem>().SetScreenSize(size);
    scene.GetPointers().SetScreenSize(size);
}

bool FrameLoop::Step(Scene& scene)
{
    // Tested before the frame: with frames = 3 the counts 0, 1 and 2 go through and 3 ends the
    // loop; with 0 no frame is stepped.
    if (m_settings.frames >= 0 && m_framesStepped >= m_settings.frames)
    {
        return false;
    }
    HandleEvents(scene);
    if (StopSignals::Requested() || m_stopRequested || m_closeRequested)
    {
        return false;
    }
    if (IsPaused())
    {
        // No frames while away; wake for the events that end the pause (or the window's close).
        if (m_window)
        {
            m_window->WaitForEvent(100);
        }
        // Counts no frame; the caller's next Step looks at the events and stop conditions again.
        return true;
    }

    // The fixed step also serves a window's first frame and the first after a pause, when
    // m_lastFrame holds no useful time.
    double seconds = Clock::HEADLESS_FRAME_SECONDS;
    const auto now = SteadyClock::now();
    if (m_settings.display == Display::Window && !m_firstFrame)
    {
        seconds = std::chrono::duration<double>(now - m_lastFrame).count();
    }
    m_lastFrame = now;
    m_firstFrame = false;

    // The number this frame will have once it is stepped. WritePictures repeats the interval test
    // after the count has gone up, so both must use the same formula; an interval of 60 picks
    // frames 1, 61 and 121.
    const std::int64_t frame = m_framesStepped + 1;
    const int interval = m_settings.screenshotInterval;
    const bool intervalPicture = !m_settings.screenshotDirectory.empty() && interval > 0 && (frame - 1) % interval == 0;
    const bool lastFrame = m_settings.frames >= 0 && frame == m_settings.frames;
    const bool lastPicture =
        lastFrame && (!m_settings.screenshotFile.empty() || !m_settings.screenshotDirectory.empty());
    if (intervalPicture || lastPicture)
    {
        // Has to come before StepFrame, which does the rendering: outside Window mode a frame is
        // otherwise not drawn, and the picture would have nothing new to show.
        scene.System<RenderSystem>().DrawNextFrame();
    }
    scene.StepFrame(seconds);
    ++m_framesStepped;
    Present();
    if (!WritePictures(scene))
    {
        m_pictureFailed = true;
    }
    Pace(scene);
    return true;
}

int FrameLoop::Finish(Scene& scene)
{
    bool picturesWritten = !m_pictureFailed;
    RenderSystem& renderSystem = scene.System<RenderSystem>();
    const bool picturesWanted = !m_settings.screenshotDirectory.empty() || !m_settings.screenshotFile.empty();
    if (picturesWanted && !renderSystem.DrewLastFrame() && m_framesStepped > 0)
    {
        // A headless run stopped early (a signal) skipped drawing its last frame: draw the scene as it stands.
        renderSystem.DrawNextFrame();
        renderSystem.Render();
    }
    if (!m_settings.screenshotDirectory.empty())
    {
        const std::filesystem::path path =
            std::filesystem::path(m_settings.screenshotDirectory) / FrameFileName(m_framesStepped, "last");
        // WritePicture stands left of && so that a picture is still attempted after an earlier one
        // failed.
        picturesWritten = WritePicture(scene, path.string()) && picturesWritten;
    }
    if (!m_settings.screenshotFile.empty())
    {
        picturesWritten = WritePicture(scene, m_settings.screenshotFile) && picturesWritten;
    }
    const char* reason = m_closeRequested                                                 ? "the window was closed"
                         : StopSignals::Requested()                                       ? "a stop signal"
                         : m_stopRequested                                                ? "a stop request"
                         : m_settings.frames >= 0 && m_framesStepped >= m_settings.frames ? "its frames were done"
                                                                                          : "the loop ended";
    Log::Info("frame loop: stopped after {} frames, because {}", m_framesStepped, reason);
    scene.Quit();
    // The scene may outlive this loop, which owns the renderer, so the borrowed pointer is taken
    // back, after Quit has run with it still in place.
    scene.System<RenderSystem>().SetBackend(nullptr);
    return picturesWritten ? 0 : 1;
}

void FrameLoop::HandleEvents(Scene& scene)
{
    if (!m_window)
    {
        return;
    }
    // Compared after the whole batch, so focus lost and regained within one poll causes no pause,
    // and losing focus while being minimised pauses once.
    const bool wasPaused = IsPaused();
    bool exposed = false;
    for (const WindowEvent& event : m_window->PollEvents(scene.GetPointers()))
    {
        switch (event.kind)
        {
        case WindowEventKind::CloseRequested:
            m_closeRequested = true;
            break;
        case WindowEventKind::FocusLost:
            // Focus, minimising and background have separate flags: a window restored without
            // focus is still paused until FocusGained arrives too.
            m_unfocused = true;
            break;
        case WindowEventKind::FocusGained:
            m_unfocused = false;
            break;
        case WindowEventKind::Minimised:
            m_minimised = true;
            break;
        case WindowEventKind::Restored:
            m_minimised = false;
            break;
        case WindowEventKind::EnteredBackground:
            m_inBackground = true;
            break;
        case WindowEventKind::EnteredForeground:
            m_inBackground = false;
            break;
        case WindowEventKind::Exposed:
            exposed = true;
            break;
        case WindowEventKind::Resized:
            // Nothing to do, as UpdateScreenSize below reads the drawable size after each batch.
            break;
        }
    }
    UpdateScreenSize(scene);
    if (IsPaused() != wasPaused)
    {
        SetPaused(scene, wasPaused);
    }
    if (exposed && IsPaused() && m_renderer)
    {
        // The system wants the picture while nothing steps: draw the scene as it stands, without a frame.
        scene.System<RenderSystem>().Render();
        Present();
    }
}

void FrameLoop::SetPaused(Scene& scene, bool wasPaused)
{
    const bool paused = !wasPaused;
    Log::Info("frame loop: {}", paused ? "paused" : "resumed");
    scene.Pause(paused);
    if (!paused)
    {
        // The time spent away is not game time: the next frame is an ordinary one.
        m_firstFrame = true;
        m_nextDeadline = SteadyClock::now();
    }
}

void FrameLoop::Present()
{
    if (m_renderer && m_window && !m_window->IsOffscreen())
    {
        m_renderer->Present(m_window->DrawableSize());
        m_window->SwapBuffers();
    }
}

void FrameLoop::Pace(Scene& scene)
{
    if (m_settings.display != Display::Window || !m_window)
    {
        return;
    }
    // With vsync the swap paces the frames; the cap at twice the display's rate only catches a swap that claims
    // to wait and does not (some virtual displays), which would otherwise spin the processor.
    const int target = m_window->HasVsync()                     ? 2 * m_window->RefreshRate()
                       : scene.GetClock().TargetFrameRate() > 0 ? scene.GetClock().TargetFrameRate()
                                                                : m_window->RefreshRate();
    // At 60 Hz with vsync the target is 120 and the period about 8.3 ms, so a swap that really
    // waits 16.7 ms leaves the deadline behind and the sleep returns at once.
    const auto period = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / target));
    const auto now = SteadyClock::now();
    // Adds to the old deadline and not to now, so a frame that oversleeps by 2 ms is made up by a
    // shorter sleep in the next.
    m_nextDeadline += period;
    // After a long frame the schedule starts again from now rather than racing to catch up.
    if (m_nextDeadline < now - period)
    {
        m_nextDeadline = now;
    }
    std::this_thread::sleep_until(m_nextDeadline);
}

bool FrameLoop::WritePictures(Scene& scene)
{
    // Taken before the folder check, so requests made in a run without a folder are dropped.
    const std::vector<std::string> requests = scene.System<RenderSystem>().TakeScreenshotRequests();
    if (m_settings.screenshotDirectory.empty())
    {
        return true;
    }
    const std::filesystem::path directory(m_settings.screenshotDirectory);
    bool written = true;
    const int interval = m_settings.screenshotInterval;
    if (interval > 0 && (m_framesStepped - 1) % interval == 0 && scene.System<RenderSystem>().DrewLastFrame())
    {
        written = WritePicture(scene, (directory / FrameFileName(m_framesStepped, "")).string()) && written;
    }
    for (const std::string& label : requests)
    {
        written = WritePicture(scene, (directory / FrameFileName(m_framesStepped, label)).string()) && written;
    }
    return written;
}

bool FrameLoop::WritePicture(Scene& scene, const std::string& path)
{
    RenderSystem& renderSystem = scene.System<RenderSystem>();
    // Only a warning: the code goes on to write the picture all the same.
    if (renderSystem.FramesRendered() == 0)
    {
        Log::Warning("pictures: no frame was drawn before {}; it shows an empty screen", path);
    }
    const std::shared_ptr<Texture> picture = renderSystem.ReadScreen();
    // A picture of the screen is opaque, whatever alpha the clears and blends left in the frame.
    for (Colour32& pixel : picture->EditPixels32())
    {
        pixel.a = 255;
    }
    if (!picture->WritePng(path))
    {
        return false;
    }
    return true;
}

} // namespace Engine
