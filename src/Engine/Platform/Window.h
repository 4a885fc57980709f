// The program's window on SDL2, with its OpenGL context: portrait 540 x 960 by default, resizable, drawn at the
// high-DPI drawable size, full screen on request (F11 or Alt+Enter toggle it). The same class opens the hidden
// offscreen surface of headless runs that want pictures (SDL's "offscreen" video driver: an OpenGL context through
// EGL, no display needed). It turns platform events into pointer events (drawable pixels, origin bottom left, y up;
// the mouse is pointer 0, fingers as TouchPointerIds says) and window events for the frame loop; it does not step
// the scene or decide what pausing means.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Platform/TouchPointerIds.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace Engine
{

class Pointers;
struct PointerEvent;

struct WindowSettings
{
    std::string title = "Scoops";
    Vector2Int size{540, 960}; // in window coordinates; shrunk to fit a smaller display, keeping the shape
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;
    bool offscreen = false; // no window on any display: the offscreen driver's surface
};

enum class WindowEventKind
{
    CloseRequested, // the window's close button, the system quitting the program
    FocusLost,
    FocusGained,
    Minimised,
    Restored,
    EnteredBackground, // phones: the program was sent to the background
    EnteredForeground,
    Resized,
    Exposed, // the system needs the picture again (redraw while paused)
};

struct WindowEvent
{
    WindowEventKind kind = WindowEventKind::Exposed;
};

class Window
{
public:
    // Opens the window and makes its GL context current. None, with one clear log line, when there is no display
    // to open it on or no OpenGL 3.3 core context to be had.
    [[nodiscard]] static std::unique_ptr<Window> Open(const WindowSettings& settings = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // In window coordinates (what the system calls the window's size) and in pixels (what is drawn).
    Vector2Int Size() const;
    Vector2Int DrawableSize() const;
    bool IsOffscreen() const { return m_offscreen; }
    bool HasVsync() const { return m_vsync; }
    // The display's refresh rate, or 60 when it does not say.
    int RefreshRate() const;
    const std::string& VideoDriver() const { return m_videoDriver; }

    bool IsFullscreen() const;
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    // As if the user had dragged the border; the Resized event follows.
    void Resize(Vector2Int size);

    // Takes every pending platform event: pointer events are queued on `pointers`, the rest returned.
    std::vector<WindowEvent> PollEvents(Pointers& pointers);
    // Sleeps until an event arrives or `milliseconds` pass (while paused: no frames, no busy loop).
    void WaitForEvent(int milliseconds);
    void SwapBuffers();

    // Drawable pixels (origin bottom left) of a point in window coordinates (origin top left).
    Vector2 WindowToPixels(Vector2 windowPoint) const;
    // The other way: drawable pixels (origin bottom left) to window coordinates (origin top left).
    Vector2 PixelsToWindow(Vector2 pixels) const;

    // Puts a mouse event on the platform's own event queue, as if the mouse had done it over the window: it comes
    // back through PollEvents like any other (pointer 0 only). A bot that drives a real window goes this way.
    void InjectMouse(const PointerEvent& event);

private:
    Window() = default;
    void Translate(const SDL_Event& event, Pointers& pointers, std::vector<WindowEvent>& events);

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_offscreen = false;
    bool m_vsync = false;
    bool m_mouseHeld = false;
    std::string m_videoDriver;
    TouchPointerIds m_fingers;
};

} // namespace Engine
