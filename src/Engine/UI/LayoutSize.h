// What an element asks of the layout group it sits in: its preferred width and height (overriding what its
// graphic would like), its share of spare room, or to be left out of the layout altogether.
#pragma once

#include "Engine/Scene/Component.h"

namespace Engine::UI
{

struct LayoutSizeSettings
{
    // Negative: not set (the graphic's preferred size, or the current size, is used).
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    // Share of the room left over when the group expands its children (0: none).
    float flexibleHeight = 1.0f;
    bool ignoreLayout = false;
};

class LayoutSize : public Component
{
public:
    explicit LayoutSize(const LayoutSizeSettings& settings = {}) : m_settings(settings) {}

    const LayoutSizeSettings& Settings() const { return m_settings; }
    void SetSettings(const LayoutSizeSettings& settings) { m_settings = settings; }

private:
    LayoutSizeSettings m_settings;
};

} // namespace Engine::UI
