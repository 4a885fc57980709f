// How a canvas's units map to screen pixels. The layout is authored for a reference resolution (a 1080 x 1920
// portrait phone); the scaler picks the pixels per canvas unit for the screen the canvas is shown on.
//
// The default, FitReference, takes the smaller of width / reference width and height / reference height: the whole
// reference area always fits, and the canvas grows in the other direction. On a 9:16 screen that is exact; on a
// taller 9:19.5 phone it matches the width (the layout keeps its full width and gains height between elements
// anchored to the top and to the bottom); in a wider letterboxed or resized desktop window it matches the height,
// so nothing authored for the portrait frame falls off the top or the bottom. A fixed width or height match can
// cut a portrait layout off in one of those cases; it stays available as MatchWidthOrHeight.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Scene/Component.h"

namespace Engine::UI
{

enum class CanvasScaleMode
{
    // min(width ratio, height ratio): the reference area always fits on the screen.
    FitReference,
    // A blend of the width ratio (match 0) and the height ratio (match 1), geometric so that 0.5 is neutral.
    MatchWidthOrHeight,
    // A fixed number of pixels per canvas unit.
    ConstantScale,
};

struct CanvasScalerSettings
{
    Vector2 referenceResolution{1080.0f, 1920.0f};
    CanvasScaleMode mode = CanvasScaleMode::FitReference;
    float match = 0.0f;
    float constantScale = 1.0f;
};

class CanvasScaler : public Component
{
public:
    CanvasScaler() = default;
    explicit CanvasScaler(const CanvasScalerSettings& settings) : m_settings(settings) {}

    const CanvasScalerSettings& Settings() const { return m_settings; }
    void SetSettings(const CanvasScalerSettings& settings) { m_settings = settings; }
    Vector2 ReferenceResolution() const { return m_settings.referenceResolution; }
    void SetReferenceResolution(Vector2 resolution) { m_settings.referenceResolution = resolution; }

    // Pixels per canvas unit for a screen area of this size in pixels (never zero or negative).
    float ScaleFor(Vector2 screenSize) const;

private:
    CanvasScalerSettings m_settings;
};

} // namespace Engine::UI
