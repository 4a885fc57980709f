// Keeps the open screens in a stack under one root canvas: creates each screen from its scene template, hides the
// screen it covers or replaces, and destroys the screens that left the stack. Pop-ups are not screens: they never
// enter this stack.
//
// Swap rules: the screen that was on top is deactivated at once; screens that left the stack are destroyed at the
// end of the frame; the new screen is left as its template made it (active). A screen uncovered by a pop stays as
// the push that covered it left it: deactivated.
#pragma once

#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Base/Maths.h"
#include "Engine/Scene/Object.h"
#include "UserInterface/Screens/Screen.h"

#include <string_view>
#include <vector>

namespace Engine
{
class Template;
}
namespace Engine::UI
{
class Canvas;
class CanvasScaler;
} // namespace Engine::UI

namespace VLUserInterface
{

class ScreenManager : public VLCore::SceneSingleton<ScreenManager>
{
public:
    // Bottom first: back() is the current screen.
    using ScreenStack = std::vector<Engine::Ref<Screen>>;

    // Takes the canvas under which screens are created, and the canvas scaler on its object.
    void SetRootCanvas(Engine::UI::Canvas* canvas);
    Engine::UI::Canvas* GetCanvas() const { return m_canvas.Get(); }
    // The scaler's reference resolution, and the size of the root canvas's rectangle (canvas units).
    Engine::Vector2 GetCanvasRefResolution() const;
    Engine::Vector2 GetCanvasResolution() const;

    const ScreenStack& GetScreenStack() const { return m_screenStack; }
    int GetScreenStackCount() const { return static_cast<int>(m_screenStack.size()); }
    // The top screen, or none when the stack is empty.
    Screen* GetCurrentScreen() const;

    // The Screen on the root of the template at `path`: the template's own component, not an instance. A path
    // without a template is the runtime's null-reference error; a template without a Screen on its root gives none.
    Screen* GetScreenModel(std::string_view path) const;

    // By resource path: the screen model at the path, then the operation of the same name on it.
    Screen* PushScreen(std::string_view screenDir, bool pushBehind);
    Screen* ReplaceScreen(std::string_view screenDir, bool pushBehind);
    Screen* ReplaceAllScreens(std::string_view screenDir);
    void ReplaceScreenAtStackLevel(std::string_view screenDir, int stackLevel);

    // By screen model (from GetScreenModel); each returns the new screen. pushBehind: the new screen is drawn just
    // behind the screen that was on top, though it becomes the top of the stack.
    Screen* PushScreen(const Screen& screen, bool pushBehind);
    // Needs a screen on the stack: the runtime's out-of-range error otherwise.
    Screen* ReplaceScreen(const Screen& screen, bool pushBehind);
    // The new screen becomes the only one.
    Screen* ReplaceAllScreens(const Screen& screen);
    // Leaves `stackLevel` screens under the new one. Needs a screen on the stack.
    Screen* ReplaceScreenAtStackLevel(const Screen& screen, int stackLevel);
    // Needs two screens on the stack: the runtime's out-of-range error otherwise.
    void PopScreen();

    // Deactivates `prevScreen` at once and destroys every screen waiting for destruction (at the end of the frame).
    void DoScreenSwap(Screen* prevScreen, Screen* newScreen);

    // What is waiting for the next swap, for tests that look in.
    const std::vector<Engine::Ref<Screen>>& GetScreensToDestroy() const { return m_screensToDestory; }

protected:
    void Init() override {}

private:
    // A new screen from the model's template, under the root canvas, keeping its local layout.
    Screen& CreateScreen(const Screen& model) const;
    static const Engine::Template& TemplateOf(const Screen& model);
    void RequireScreens(int count, const char* operation) const;

    Engine::Ref<Engine::UI::Canvas> m_canvas;
    Engine::Ref<Engine::UI::CanvasScaler> m_canvasScaler;
    ScreenStack m_screenStack;
    std::vector<Engine::Ref<Screen>> m_screensToDestory; // sic: the system's own name
};

} // namespace VLUserInterface
