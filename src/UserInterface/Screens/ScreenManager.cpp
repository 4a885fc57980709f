/*
 * Opens, replaces and pops screens on a stack, turning a resource path into a screen model and the
 * model into an instance under the root canvas. The path overloads find the model through ModelAt
 * and pass it to the model overloads, which create the instance, edit the stack and finish in
 * DoScreenSwap. Screens that leave the stack wait in m_screensToDestory until that swap empties
 * it. SetRootCanvas has to be given a canvas before the first screen is created, because
 * CreateScreen throws without one.
 */
#include "UserInterface/Screens/ScreenManager.h"

#include "Engine/Base/Errors.h"
#include "Engine/Scene/Resources.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/Template.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Rectangle.h"

#include <fmt/format.h>

#include <string>

namespace VLUserInterface
{

// ---------------------------------------------------------------------------------------------------------------
// Canvas

void ScreenManager::SetRootCanvas(Engine::UI::Canvas* canvas)
{
    m_canvas = canvas;
    // Passing null drops the scaler along with the canvas, so the two are not left over from
    // different canvases.
    m_canvasScaler = canvas != nullptr ? canvas->GetSceneObject().GetComponent<Engine::UI::CanvasScaler>() : nullptr;
}

// Precondition: SetRootCanvas was given a canvas whose object carries a CanvasScaler.
Engine::Vector2 ScreenManager::GetCanvasRefResolution() const
{
    return m_canvasScaler->ReferenceResolution();
}

Engine::Vector2 ScreenManager::GetCanvasResolution() const
{
    return m_canvas->GetRectangle().Size();
}

// ---------------------------------------------------------------------------------------------------------------
// Stack

Screen* ScreenManager::GetCurrentScreen() const
{
    return m_screenStack.empty() ? nullptr : m_screenStack.back().Get();
}

Screen* ScreenManager::GetScreenModel(std::string_view path) const
{
    const Engine::Template& screenTemplate = Engine::Resources::LoadChecked(path);
    Screen* model = screenTemplate.Prototype().GetComponent<Screen>();
    if (model != nullptr)
    {
        // The path is stamped on the template's own component at each lookup; TemplateOf reads it
        // back later to find the template from the model alone.
        model->m_templatePath = std::string(path);
    }
    return model;
}

namespace
{
// Turns the null that GetScreenModel gives for a template without a Screen into an exception, so
// the path overloads can pass a reference on.
const Screen& ModelAt(const ScreenManager& manager, std::string_view path)
{
    const Screen* model = manager.GetScreenModel(path);
    if (model == nullptr)
    {
        throw Engine::NullReferenceError(
            fmt::format("ScreenManager: the template at \"{}\" has no Screen on its root", path));
    }
    return *model;
}
} // namespace

Screen* ScreenManager::PushScreen(std::string_view screenDir, bool pushBehind)
{
    return PushScreen(ModelAt(*this, screenDir), pushBehind);
}

Screen* ScreenManager::ReplaceScreen(std::string_view screenDir, bool pushBehind)
{
    return ReplaceScreen(ModelAt(*this, screenDir), pushBehind);
}

Screen* ScreenManager::ReplaceAllScreens(std::string_view screenDir)
{
    return ReplaceAllScreens(ModelAt(*this, screenDir));
}

void ScreenManager::ReplaceScreenAtStackLevel(std::string_view screenDir, int stackLevel)
{
    ReplaceScreenAtStackLevel(ModelAt(*this, screenDir), stackLevel);
}

Screen* ScreenManager::PushScreen(const Screen& screen, bool pushBehind)
{
    Screen& created = CreateScreen(screen);
    // Read before the new screen goes on the stack; after that the top would be the new screen,
    // and the swap would deactivate it.
    Screen* prev = GetCurrentScreen();
    m_screenStack.emplace_back(&created);
    if (pushBehind && prev != nullptr)
    {
        created.GetTransform().SetSiblingIndex(prev->GetTransform().SiblingIndex());
    }
    DoScreenSwap(prev, &created);
    return &created;
}

Screen* ScreenManager::ReplaceScreen(const Screen& screen, bool pushBehind)
{
    // Checked before anything is made, so that a failed replace leaves no stray screen behind.
    RequireScreens(1, "ReplaceScreen");
    // Creation can throw (no root canvas, no Screen on the instance), so it comes before the stack
    // is touched.
    Screen& created = CreateScreen(screen);
    Screen* prev = m_screenStack.back().Get();
    m_screenStack.pop_back();
    if (pushBehind && prev != nullptr)
    {
        created.GetTransform().SetSiblingIndex(prev->GetTransform().SiblingIndex());
    }
    m_screensToDestory.emplace_back(prev);
    m_screenStack.emplace_back(&created);
    DoScreenSwap(prev, &created);
    return &created;
}

Screen* ScreenManager::ReplaceAllScreens(const Screen& screen)
{
    // Level 0 keeps nothing: with three screens open, all three are queued for destruction and the
    // new one stands alone.
    return ReplaceScreenAtStackLevel(screen, 0);
}

Screen* ScreenManager::ReplaceScreenAtStackLevel(const Screen& screen, int stackLevel)
{
    RequireScreens(1, "ReplaceScreenAtStackLevel");
    Screen& created = CreateScreen(screen);
    // Taken before the loop removes it, because the swap deactivates this screen only; the ones
    // below it are just queued for destruction.
    Screen* prev = m_screenStack.back().Get();
    // With A, B, C, D on the stack and level 1, D, C and B are queued in that order and the new
    // screen lands on A, giving a count of 2. A level at or above the current count removes
    // nothing, and the new screen is simply pushed.
    while (GetScreenStackCount() > stackLevel)
    {
        m_screensToDestory.push_back(m_screenStack.back());
        m_screenStack.pop_back();
    }
    m_screenStack.emplace_back(&created);
    DoScreenSwap(prev, &created);
    return &created;
}

void ScreenManager::PopScreen()
{
    // Both screens are needed before anything changes: a pop that cannot uncover a screen leaves the stack as it was.
    RequireScreens(2, "PopScreen");
    Screen* prev = m_screenStack.back().Get();
    m_screenStack.pop_back();
    Screen* next = m_screenStack.back().Get();
    m_screensToDestory.emplace_back(prev);
    DoScreenSwap(prev, next);
}

// A push arrives with nothing queued, so the covered screen is only hidden. Replacing and popping
// queue the leaving screens first, and those are hidden or destroyed in this same call.
void ScreenManager::DoScreenSwap(Screen* prevScreen, Screen* /*newScreen*/)
{
    if (prevScreen != nullptr)
    {
        prevScreen->GetSceneObject().SetActive(false);
    }
    for (const Engine::Ref<Screen>& leaving : m_screensToDestory)
    {
        // An entry can be null, since ReplaceScreen queues the old top without checking it.
        if (Screen* screen = leaving.Get(); screen != nullptr)
        {
            screen->GetScene().Destroy(screen->GetSceneObject(), Engine::Destruction::AtEndOfFrame);
        }
    }
    m_screensToDestory.clear();
}

// ---------------------------------------------------------------------------------------------------------------
// Creation

Screen& ScreenManager::CreateScreen(const Screen& model) const
{
    const Engine::Template& screenTemplate = TemplateOf(model);
    Engine::UI::Canvas* canvas = m_canvas.Get();
    if (canvas == nullptr)
    {
        throw Engine::NullReferenceError("ScreenManager: there is no root canvas (SetRootCanvas comes first)");
    }
    Engine::SceneObject& instance = screenTemplate.Instantiate(&canvas->GetTransform());
    Screen* created = instance.GetComponent<Screen>();
    if (created == nullptr)
    {
        // The instance is removed at once, so a failed creation leaves nothing under the canvas.
        instance.GetScene().Destroy(instance, Engine::Destruction::Now);
        throw Engine::NullReferenceError(fmt::format(
            "ScreenManager: the template \"{}\" made no Screen on its root", model.GetTemplatePath()));
    }
    return *created;
}

const Engine::Template& ScreenManager::TemplateOf(const Screen& model)
{
    // Only GetScreenModel writes the path, so an empty one means the caller passed a Screen that
    // did not come from there.
    if (model.GetTemplatePath().empty())
    {
        throw Engine::NullReferenceError(
            "ScreenManager: a screen is created from a screen model, which GetScreenModel hands out");
    }
    return Engine::Resources::LoadChecked(model.GetTemplatePath());
}

void ScreenManager::RequireScreens(int count, const char* operation) const
{
    // The message knows two wordings, which fits the callers: they ask for 1 or 2 screens.
    if (GetScreenStackCount() < count)
    {
        throw Engine::OutOfRangeError(fmt::format("ScreenManager: {} needs {} on the stack, which holds {}",
                                                  operation, count == 1 ? "a screen" : "two screens",
                                                  GetScreenStackCount()));
    }
}

} // namespace VLUserInterface
