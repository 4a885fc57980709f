/*
 * Opens an SDL window with an OpenGL 3.3 core context and translates SDL's event queue into
 * pointer input and window events. Open builds the object step by step; when a step fails after
 * the video system has started, the destructor undoes what was done. PollEvents drains the queue
 * and hands each event to Translate, which uses the mouse-held flag and the finger list to decide
 * who may drive pointer 0. Both are cleared when the window loses focus, is hidden or goes to the
 * background. InjectMouse works from the other end, pushing SDL events that a later PollEvents
 * reads back.
 */
#include "Engine/Platform/Window.h"

#include "Engine/Base/Log.h"
#include "Engine/Input/Pointers.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Engine
{

namespace
{

constexpr const char* OFFSCREEN_DRIVER = "offscreen";

// SDL can start on either of these drivers without a screen, for example through SDL_VIDEODRIVER.
// Open uses this to refuse an on-screen window that nobody could see.
bool IsHeadlessDriver(const char* driver)
{
    return driver != nullptr && (SDL_strcmp(driver, OFFSCREEN_DRIVER) == 0 || SDL_strcmp(driver, "dummy") == 0);
}

// A portrait window taller than the display is shrunk to fit it, keeping its shape.
Vector2Int FitToDisplay(Vector2Int size)
{
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
    {
        return size;
    }
    // One scale serves both sides, so the shape stays, and the 1.0 keeps a small window from
    // growing. On a usable area of 1366 x 728, a 540 x 960 window gets 0.95 * 728 / 960, about
    // 0.72, and becomes 389 x 691.
    const float scale = std::min({1.0f, 0.95f * static_cast<float>(usable.w) / static_cast<float>(size.x),
                                  0.95f * static_cast<float>(usable.h) / static_cast<float>(size.y)});
    return {std::max(1, static_cast<int>(static_cast<float>(size.x) * scale)),
            std::max(1, static_cast<int>(static_cast<float>(size.y) * scale))};
}

} // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings)
{
    // Our own SIGINT/SIGTERM handling (StopSignals) ends the run; touches are not also reported as a mouse.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // With this on, a mouse click could also arrive as a finger and press a second pointer.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (settings.offscreen)
    {
        // Above the environment's SDL_VIDEODRIVER: a headless picture never opens a window on a display.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, OFFSCREEN_DRIVER, SDL_HINT_OVERRIDE);
    }
    // The video driver is picked inside this call, so the driver hint has to be set before it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        Log::Error("window: cannot start the video system: {}", SDL_GetError());
        // No Window exists yet whose destructor would drop the forced driver; left in place, it
        // would also steer a later on-screen Open to the offscreen driver.
        if (settings.offscreen)
        {
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        }
        return nullptr;
    }
    // From here on an early return destroys the Window, which deletes whatever was created and
    // shuts the subsystems down. The constructor is private, so std::make_unique cannot be used.
    std::unique_ptr<Window> window(new Window());
    // Set before the first early return, because the destructor resets the driver hint only when
    // this is true.
    window->m_offscreen = settings.offscreen;
    const char* driver = SDL_GetCurrentVideoDriver();
    window->m_videoDriver = driver != nullptr ? driver : "";
    if (!settings.offscreen && IsHeadlessDriver(driver))
    {
        Log::Error("window: there is no display to open a window on (video driver \"{}\"); run with --headless",
                   window->m_videoDriver);
        return nullptr;
    }

    // SDL reads these attributes while it creates the window and the context, so they come before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws into its own frame buffer with depth and stencil; the window only shows the result.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable)
    {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (settings.fullscreen && !settings.offscreen)
    {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    if (settings.offscreen)
    {
        flags |= SDL_WINDOW_HIDDEN;
    }
    const Vector2Int size = settings.offscreen ? settings.size : FitToDisplay(settings.size);
    window->m_window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
    if (window->m_window == nullptr)
    {
        Log::Error("window: cannot open a {} x {} window: {}", size.x, size.y, SDL_GetError());
        return nullptr;
    }
    window->m_context = SDL_GL_CreateContext(window->m_window);
    if (window->m_context == nullptr)
    {
        Log::Error("window: no OpenGL 3.3 core context: {}", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->m_window, window->m_context);
    // The swap interval is only asked for when vsync is wanted on a real display, and m_vsync
    // records whether the driver accepted it, not what the settings asked for.
    window->m_vsync = settings.vsync && !settings.offscreen && SDL_GL_SetSwapInterval(1) == 0;
    if (!window->m_vsync)
    {
        // A new context may start with syncing on, so going without it has to be requested too.
        SDL_GL_SetSwapInterval(0);
    }
    const Vector2Int drawable = window->DrawableSize();
    Log::Info("window: {} x {} pixels on \"{}\"{}", drawable.x, drawable.y, window->m_videoDriver,
              window->m_vsync ? ", vsync" : "");
    return window;
}

// Undoes Open in reverse order: the context before its window, and both before the video system.
// The null checks cover an Open that stopped halfway; the subsystems need no check, since a Window
// is only built once they have started.
Window::~Window()
{
    if (m_context != nullptr)
    {
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window != nullptr)
    {
        SDL_DestroyWindow(m_window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (m_offscreen)
    {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
}

// Each side is at least 1, here and in DrawableSize, so the point conversions can divide by it and
// the last pixel index, size - 1, is not negative.
Vector2Int Window::Size() const
{
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

Vector2Int Window::DrawableSize() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

int Window::RefreshRate() const
{
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(m_window);
    // SDL gives a rate of 0 when it does not know it, which ends in the fallback just as a failed
    // lookup does.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    {
        return mode.refresh_rate;
    }
    return 60;
}

bool Window::IsFullscreen() const
{
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test also
    // holds for the desktop mode used here.
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullscreen(bool fullscreen)
{
    if (m_offscreen || fullscreen == IsFullscreen())
    {
        return;
    }
    if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    {
        Log::Warning("window: cannot {} full screen: {}", fullscreen ? "enter" : "leave", SDL_GetError());
        return;
    }
    Log::Info("window: {} full screen", fullscreen ? "entered" : "left");
}

void Window::Resize(Vector2Int size)
{
    SDL_SetWindowSize(m_window, std::max(1, size.x), std::max(1, size.y));
}

// Scales by the ratio of drawable to window size, flips y and clamps to the last pixel. With a 540
// x 960 window over 1080 x 1920 pixels, (100, 200) becomes (200, 1919 - 400) = (200, 1519). The
// clamp keeps a drag that leaves the window on its edge.
Vector2 Window::WindowToPixels(Vector2 windowPoint) const
{
    const Vector2Int window = Size();
    const Vector2Int drawable = DrawableSize();
    const float sx = static_cast<float>(drawable.x) / static_cast<float>(window.x);
    const float sy = static_cast<float>(drawable.y) / static_cast<float>(window.y);
    // Window rows count down from the top; pixel rows count up from the bottom.
    return {Maths::Clamp(windowPoint.x * sx, 0.0f, static_cast<float>(drawable.x - 1)),
            Maths::Clamp(static_cast<float>(drawable.y - 1) - windowPoint.y * sy, 0.0f,
                         static_cast<float>(drawable.y - 1))};
}

// The inverse of WindowToPixels, but without a clamp: at the same sizes (200, 1519) gives (100,
// (1919 - 1519) * 0.5) = (100, 200).
Vector2 Window::PixelsToWindow(Vector2 pixels) const
{
    const Vector2Int window = Size();
    const Vector2Int drawable = DrawableSize();
    const float sx = static_cast<float>(window.x) / static_cast<float>(drawable.x);
    const float sy = static_cast<float>(window.y) / static_cast<float>(drawable.y);
    return {pixels.x * sx, (static_cast<float>(drawable.y - 1) - pixels.y) * sy};
}

// Goes back to window coordinates because Translate will apply WindowToPixels again. Rounding to
// whole window units can shift the point by half a unit, which is one pixel at a scale of 2.
void Window::InjectMouse(const PointerEvent& pointerEvent)
{
    const Vector2 point = PixelsToWindow(pointerEvent.position);
    const int x = static_cast<int>(std::lround(point.x));
    const int y = static_cast<int>(std::lround(point.y));
    // Zeroing leaves the mouse id `which` at 0, not SDL_TOUCH_MOUSEID, so Translate takes the
    // event for a real mouse.
    SDL_Event event{};
    if (pointerEvent.kind == PointerEventKind::Move)
    {
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = SDL_GetWindowID(m_window);
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = m_mouseHeld ? SDL_BUTTON_LMASK : 0;
    }
    else
    {
        event.type = pointerEvent.kind == PointerEventKind::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = SDL_GetWindowID(m_window);
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = pointerEvent.kind == PointerEventKind::Press ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

std::vector<WindowEvent> Window::PollEvents(Pointers& pointers)
{
    std::vector<WindowEvent> events;
    // Everything queued now, in order. (SDL_PollEvent stops at a marker it leaves after each wait, which would
    // hold events pushed after a wait back until the next frame.)
    SDL_PumpEvents();
    SDL_Event event;
    // SDL_GETEVENT removes each event and does no pumping of its own, so the loop ends when the
    // queue is empty. Events that Translate itself causes, as a full screen change can, may still
    // be read in the same loop.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    {
        Translate(event, pointers, events);
    }
    return events;
}

void Window::WaitForEvent(int milliseconds)
{
    // With a null event SDL leaves what arrived in the queue, so the next PollEvents still gets
    // it.
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

void Window::SwapBuffers()
{
    SDL_GL_SwapWindow(m_window);
}

// Pointer input goes straight to `pointers` while window events are appended to `events`; each
// list keeps its order of arrival, but the order between the two is lost.
void Window::Translate(const SDL_Event& event, Pointers& pointers, std::vector<WindowEvent>& events)
{
    const Vector2Int drawable = DrawableSize();
    // SDL gives finger positions as 0 to 1 across the window, with y down. On 1080 x 1920 pixels,
    // (0.5, 0.25) becomes (540, 1440); an x of 1 would give 1080 and is clamped to 1079.
    const auto fingerPixels = [&](float x, float y)
    {
        return Vector2{
            Maths::Clamp(x * static_cast<float>(drawable.x), 0.0f, static_cast<float>(drawable.x - 1)),
            Maths::Clamp((1.0f - y) * static_cast<float>(drawable.y), 0.0f, static_cast<float>(drawable.y - 1))};
    };
    // Nothing stays pressed across a pause: a release lost while the program was away would leave it stuck.
    const auto releaseEverything = [&]
    {
        for (const PointerState& touch : pointers.Touches())
        {
            if (touch.held)
            {
                pointers.QueueRelease(touch.pointerId, touch.position);
            }
        }
        // With the flag and the list cleared, a button or finger release that still arrives later
        // matches nothing and is dropped, so it is not queued a second time.
        m_mouseHeld = false;
        m_fingers.Clear();
    };

    switch (event.type)
    {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        events.push_back({WindowEventKind::CloseRequested});
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        releaseEverything();
        events.push_back({WindowEventKind::EnteredBackground});
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        events.push_back({WindowEventKind::EnteredForeground});
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_CLOSE:
            events.push_back({WindowEventKind::CloseRequested});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            releaseEverything();
            events.push_back({WindowEventKind::FocusLost});
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            events.push_back({WindowEventKind::FocusGained});
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            releaseEverything();
            events.push_back({WindowEventKind::Minimised});
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            events.push_back({WindowEventKind::Restored});
            break;
        // SDL sends this for size changes by the program and by the user alike.
        // SDL_WINDOWEVENT_RESIZED follows it for the user's only, so handling that as well would
        // report those twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            events.push_back({WindowEventKind::Resized});
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            events.push_back({WindowEventKind::Exposed});
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        // A held key sends repeats; without the repeat check the window would flip in and out of
        // full screen.
        if (event.key.repeat == 0 && (event.key.keysym.sym == SDLK_F11 ||
                                      (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0)))
        {
            ToggleFullscreen();
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        // The id check drops mouse events that SDL makes from touches; such a finger already
        // presses its own pointer through SDL_FINGERDOWN.
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
        {
            m_mouseHeld = true;
            pointers.QueuePress(
                0, WindowToPixels({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && m_mouseHeld)
        {
            m_mouseHeld = false;
            pointers.QueueRelease(
                0, WindowToPixels({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
        }
        break;
    case SDL_MOUSEMOTION:
        // A finger holding pointer 0 owns it; the mouse only moves it when no finger does.
        if (event.motion.which != SDL_TOUCH_MOUSEID && (m_mouseHeld || m_fingers.Count() == 0))
        {
            pointers.QueueMove(
                0, WindowToPixels({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
        }
        break;
    case SDL_FINGERDOWN:
        pointers.QueuePress(m_fingers.Press(event.tfinger.fingerId, m_mouseHeld),
                            fingerPixels(event.tfinger.x, event.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        // A finger that was down when focus was lost is no longer in the list, so its moves are
        // ignored until it goes down again.
        if (const auto id = m_fingers.Find(event.tfinger.fingerId))
        {
            pointers.QueueMove(*id, fingerPixels(event.tfinger.x, event.tfinger.y));
        }
        break;
    case SDL_FINGERUP:
        if (const auto id = m_fingers.Release(event.tfinger.fingerId))
        {
            pointers.QueueRelease(*id, fingerPixels(event.tfinger.x, event.tfinger.y));
        }
        break;
    default:
        break;
    }
}

} // namespace Engine
