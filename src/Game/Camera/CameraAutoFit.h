// Fits the viewport of the camera on the same object to one fixed portrait aspect ratio: bars above and below on a
// narrower screen, left and right on a wider one. It fits before the first frame and again whenever the screen's
// size changes (a phone never changes it; a desktop window does), and keeps the canvas shown over that camera, when
// it is given one, inside the same rectangle, so the interface is letterboxed with the scene.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/Rect.h"
#include "Engine/Scene/Component.h"

namespace Engine::UI
{
class Canvas;
}

class CameraAutoFit : public Engine::Component
{
public:
    // Width / height. Eight digits: 0.5609717f would be a different float.
    static constexpr float TARGET_ASPECT = 0.56097174f;

    // The normalised viewport that shows the target aspect centred on a screen of this many pixels. A screen
    // without pixels (a minimised window) keeps the whole viewport rather than a rectangle of NaNs.
    static Engine::Rect FitViewport(Engine::Vector2Int screenSize);

    void OnStart() override;
    void OnFrame() override;

    // Editor data: the canvas kept within the camera's rectangle, or none.
    Engine::Ref<Engine::UI::Canvas> m_canvas;

private:
    Engine::Vector2Int ScreenSize() const;
    void Fit(Engine::Vector2Int screen);

    Engine::Vector2Int m_fittedSize{-1, -1};
};
