/*
 * Turns the screen's size into a centred, normalised viewport for the camera and the same
 * rectangle in pixels for the canvas. The start and frame callbacks both go through one fitting
 * step, which records the size it applied. The frame callback compares the current size with that
 * record, so an unchanged screen is not fitted again.
 */
#include "Game/Camera/CameraAutoFit.h"

#include "Engine/Base/Log.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Canvas.h"

Engine::Rect CameraAutoFit::FitViewport(Engine::Vector2Int screenSize)
{
    if (screenSize.x <= 0 || screenSize.y <= 0)
    {
        return {0.0f, 0.0f, 1.0f, 1.0f};
    }
    // Below 1 the screen is narrower than the target: 1080 by 2400 gives about 0.80, so the height
    // shrinks to 0.80 and y starts at 0.10.
    const float a = (static_cast<float>(screenSize.x) / static_cast<float>(screenSize.y)) / TARGET_ASPECT;
    if (a < 1.0f)
    {
        return {0.0f, (1.0f - a) / 2.0f, 1.0f, a};
    }
    // An exact match (a = 1) also lands here and yields the full viewport.
    return {(1.0f - 1.0f / a) / 2.0f, 0.0f, 1.0f / a, 1.0f};
}

void CameraAutoFit::OnStart()
{
    if (GetComponent<Engine::Camera>() == nullptr)
    {
        Engine::Log::Warning("CameraAutoFit on \"{}\" has no camera to fit", GetSceneObject().Name());
        return;
    }
    Fit(ScreenSize());
}

void CameraAutoFit::OnFrame()
{
    // Frame step 5 runs after the platform took this frame's size: a resized window is fitted before it is drawn.
    if (const Engine::Vector2Int screen = ScreenSize(); screen != m_fittedSize)
    {
        Fit(screen);
    }
}

Engine::Vector2Int CameraAutoFit::ScreenSize() const
{
    // The drawable size the renderer draws into; headless without a renderer, the size the pointers refer to.
    const Engine::RenderSystem* renderer = GetScene().FindSystem<Engine::RenderSystem>();
    return renderer != nullptr ? renderer->ScreenSize() : GetScene().GetPointers().ScreenSize();
}

void CameraAutoFit::Fit(Engine::Vector2Int screen)
{
    Engine::Camera* camera = GetComponent<Engine::Camera>();
    if (camera == nullptr)
    {
        return;
    }
    // Recorded only once a camera is found, so without one each frame tries again and a camera
    // added later still gets fitted.
    m_fittedSize = screen;
    const Engine::Rect viewport = FitViewport(screen);
    camera->SetViewport(viewport);
    if (Engine::UI::Canvas* canvas = m_canvas.Get(); canvas != nullptr)
    {
        canvas->SetScreenArea(Engine::Rect{viewport.x * static_cast<float>(screen.x),
                                           viewport.y * static_cast<float>(screen.y),
                                           viewport.width * static_cast<float>(screen.x),
                                           viewport.height * static_cast<float>(screen.y)});
    }
}
