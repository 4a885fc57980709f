#include "Game/Camera/CameraAutoFit.h"

#include "Engine/Base/Log.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Scene.h"

Engine::Rect CameraAutoFit::FitViewport(Engine::Vector2Int screenSize)
{
    if (screenSize.x <= 0 || screenSize.y <= 0)
    {
        return {0.0f, 0.0f, 1.0f, 1.0f};
    }
    const float a = (static_cast<float>(screenSize.x) / static_cast<float>(screenSize.y)) / TARGET_ASPECT;
    if (a < 1.0f)
    {
        return {0.0f, (1.0f - a) / 2.0f, 1.0f, a};
    }
    return {(1.0f - 1.0f / a) / 2.0f, 0.0f, 1.0f / a, 1.0f};
}

void CameraAutoFit::OnStart()
{
    Engine::Camera* camera = GetComponent<Engine::Camera>();
    if (camera == nullptr)
    {
        Engine::Log::Warning("CameraAutoFit on \"{}\" has no camera to fit", GetSceneObject().Name());
        return;
    }
    // The drawable size the renderer draws into; headless without a renderer, the size the pointers refer to.
    const Engine::RenderSystem* renderer = GetScene().FindSystem<Engine::RenderSystem>();
    const Engine::Vector2Int screen =
        renderer != nullptr ? renderer->ScreenSize() : GetScene().GetPointers().ScreenSize();
    camera->SetViewport(FitViewport(screen));
}
