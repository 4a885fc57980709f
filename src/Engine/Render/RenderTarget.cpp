/*
 * Only the size and version are managed here: a width or height below 1 becomes 1, and resizing to
 * the current size leaves the version alone.
 */
#include "Engine/Render/RenderTarget.h"

#include <algorithm>

namespace Engine
{

RenderTarget::RenderTarget(const RenderTargetSettings& settings)
    : m_name(settings.name), m_width(std::max(1, settings.width)), m_height(std::max(1, settings.height)),
      m_depthBits(std::max(0, settings.depthBits))
{
}

void RenderTarget::Resize(int width, int height)
{
    width = std::max(1, width);
    height = std::max(1, height);
    if (width != m_width || height != m_height)
    {
        m_width = width;
        m_height = height;
        ++m_version;
    }
}

} // namespace Engine
