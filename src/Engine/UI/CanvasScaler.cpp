/*
 * Turns a screen size into pixels per canvas unit by comparing it with the reference resolution as
 * the mode asks.
 */
#include "Engine/UI/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI
{

float CanvasScaler::ScaleFor(Vector2 screenSize) const
{
    constexpr float SMALLEST_SCALE = 1e-4f;
    // At least 1 on each axis, so the ratios never divide by zero.
    const Vector2 reference = glm::max(m_settings.referenceResolution, Vector2(1.0f));
    const Vector2 screen = glm::max(screenSize, Vector2(1.0f));
    const float widthRatio = screen.x / reference.x;
    const float heightRatio = screen.y / reference.y;
    float scale = 1.0f;
    switch (m_settings.mode)
    {
    case CanvasScaleMode::FitReference:
        scale = std::min(widthRatio, heightRatio);
        break;
    case CanvasScaleMode::MatchWidthOrHeight:
    {
        const float match = Maths::Clamp01(m_settings.match);
        // Averaging logarithms lets opposite ratios cancel: 2 and 0.5 at match 0.5 give exp2(0.5 -
        // 0.5) = 1, not 1.25.
        scale = std::exp2(std::log2(widthRatio) * (1.0f - match) + std::log2(heightRatio) * match);
        break;
    }
    case CanvasScaleMode::ConstantScale:
        scale = m_settings.constantScale;
        break;
    }
    return std::max(scale, SMALLEST_SCALE);
}

} // namespace Engine::UI
