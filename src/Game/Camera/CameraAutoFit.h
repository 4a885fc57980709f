// Fits the viewport of the camera on the same object to one fixed portrait aspect ratio, once before the first
// frame: bars above and below on a narrower screen, left and right on a wider one. A later change of the screen's
// size is not followed.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/Rect.h"
#include "Engine/Scene/Component.h"

class CameraAutoFit : public Engine::Component
{
public:
    // Width / height. Eight digits: 0.5609717f would be a different float.
    static constexpr float TARGET_ASPECT = 0.56097174f;

    // The normalised viewport that shows the target aspect centred on a screen of this many pixels. A screen
    // without pixels (a minimised window) keeps the whole viewport rather than a rectangle of NaNs.
    static Engine::Rect FitViewport(Engine::Vector2Int screenSize);

    void OnStart() override;
};
