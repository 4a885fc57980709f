/*
 * Copies the settings into members and exposes those members by address, so a clip's changes show
 * in the getters without a further step.
 */
#include "Engine/UI/Effects.h"

namespace Engine::UI
{

Shadow::Shadow(const ShadowSettings& settings) : m_colour(settings.colour), m_offset(settings.offset)
{
    ExposeField("shadowColour", &m_colour);
    ExposeField("shadowOffset", &m_offset);
}

Outline::Outline(const OutlineSettings& settings) : m_colour(settings.colour), m_thickness(settings.thickness)
{
    ExposeField("outlineColour", &m_colour);
    ExposeField("outlineThickness", &m_thickness);
}

} // namespace Engine::UI
