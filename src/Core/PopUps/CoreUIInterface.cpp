/*
 * Shares ownership of the templates, taken over by move, but only refers to the canvas, which
 * SetCanvas can replace later.
 */
#include "Core/PopUps/CoreUIInterface.h"

#include "Engine/UI/Canvas.h"

#include <utility>

namespace VLCore
{

CoreUIInterface::CoreUIInterface(Settings settings)
    : m_debugMenu(std::move(settings.debugMenu)), m_infoPopUp(std::move(settings.infoPopUp)),
      m_forceConnectionPopUp(std::move(settings.forceConnectionPopUp)), m_canvas(settings.canvas)
{
}

void CoreUIInterface::SetCanvas(Engine::UI::Canvas* canvas)
{
    m_canvas = canvas;
}

} // namespace VLCore
