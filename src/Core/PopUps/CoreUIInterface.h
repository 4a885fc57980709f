// The core UI's editor data, on the start-up object: the debug-menu, information and force-connection pop-up
// templates, and the root UI canvas on which pop-ups are shown.
#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Object.h"

#include <memory>

namespace Engine
{
class Template;
}
namespace Engine::UI
{
class Canvas;
}

namespace VLCore
{

class CoreUIInterface : public Engine::Component
{
public:
    struct Settings
    {
        std::shared_ptr<const Engine::Template> debugMenu;
        std::shared_ptr<const Engine::Template> infoPopUp;
        std::shared_ptr<const Engine::Template> forceConnectionPopUp;
        Engine::UI::Canvas* canvas = nullptr;
    };

    CoreUIInterface() = default;
    explicit CoreUIInterface(Settings settings);

    // Each may be none.
    const Engine::Template* GetDebugMenu() const { return m_debugMenu.get(); }
    const Engine::Template* GetInfoPopUp() const { return m_infoPopUp.get(); }
    const Engine::Template* GetForceConnectionPopUp() const { return m_forceConnectionPopUp.get(); }
    Engine::UI::Canvas* GetCanvas() const { return m_canvas.Get(); }
    void SetCanvas(Engine::UI::Canvas* canvas);

private:
    std::shared_ptr<const Engine::Template> m_debugMenu;
    std::shared_ptr<const Engine::Template> m_infoPopUp;
    std::shared_ptr<const Engine::Template> m_forceConnectionPopUp;
    Engine::Ref<Engine::UI::Canvas> m_canvas;
};

} // namespace VLCore
