#include "Game/Camera/CameraController.h"

#include "Engine/Base/Log.h"
#include "Engine/Fluid/ParticleRenderer.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/RenderTarget.h"
#include "Engine/Scene/Scene.h"
#include "Game/Flow/GameplayEvents.h"

CameraController::CameraController(Settings settings)
    : m_camera(settings.camera), m_animator(settings.animator), m_scoop(settings.scoop),
      m_scoopOrigin(settings.scoopOrigin), m_minPanDistance(settings.minPanDistance),
      m_maxPanDistance(settings.maxPanDistance), m_minPanFactor(settings.minPanFactor),
      m_maxPanFactor(settings.maxPanFactor), m_fluidRenderers(std::move(settings.fluidRenderers))
{
}

void CameraController::OnCreate()
{
    SceneSingleton::OnCreate();
    if (!IsAlive())
    {
        return;
    }
    if (m_animator.IsNone())
    {
        m_animator = GetComponent<Engine::AnimationController>();
    }
    GameplayEvents::StartToppings.Subscribe(this, &CameraController::GameplayEvents_StartToppings);
    GameplayEvents::NewLevel.Subscribe(this, &CameraController::GameplayEvents_NewLevel);
}

void CameraController::OnDestroy()
{
    GameplayEvents::StartToppings.Unsubscribe(this, &CameraController::GameplayEvents_StartToppings);
    GameplayEvents::NewLevel.Unsubscribe(this, &CameraController::GameplayEvents_NewLevel);
    SceneSingleton::OnDestroy();
}

void CameraController::OnStart()
{
    // The cones link their sauces into these; they are switched off once and never switched on again by code.
    for (const auto& fluidRenderer : m_fluidRenderers)
    {
        if (Engine::Fluid::FluidRenderer* renderer = fluidRenderer.Get(); renderer != nullptr)
        {
            renderer->SetEnabled(false);
        }
    }
}

void CameraController::SetScoop(Engine::SceneObject* scoop, Engine::SceneObject* scoopOrigin)
{
    m_scoop = scoop;
    m_scoopOrigin = scoopOrigin;
}

float CameraController::PanFactorAt(float rigHeight) const
{
    // A range of no width is a step at its one height rather than a division by zero.
    const float range = m_maxPanDistance - m_minPanDistance;
    const float t = range > 0.0f ? Engine::Maths::Clamp01((rigHeight - m_minPanDistance) / range)
                                 : (rigHeight >= m_maxPanDistance ? 1.0f : 0.0f);
    return m_minPanFactor + (m_maxPanFactor - m_minPanFactor) * t;
}

void CameraController::OnFrame()
{
    if (!m_canPan)
    {
        return;
    }
    Engine::Camera* camera = m_camera.Get();
    Engine::SceneObject* scoop = m_scoop.Get();
    Engine::SceneObject* origin = m_scoopOrigin.Get();
    if (camera == nullptr || scoop == nullptr || origin == nullptr)
    {
        return;
    }
    // The rig clips move the rig itself; its height says how far the camera is from the tub, and so how much of
    // the scoop's travel across the tub (world x and z) the camera follows in its own x and y.
    const float factor = PanFactorAt(GetTransform().LocalPosition().y);
    const Engine::Vector3 d = scoop->GetTransform().Position() - origin->GetTransform().Position();
    camera->GetTransform().SetLocalPosition({d.x * factor, d.z * factor, 0.0f});
}

void CameraController::GameplayEvents_StartToppings()
{
    m_canPan = false;
}

void CameraController::GameplayEvents_NewLevel()
{
    m_canPan = true;
}

void CameraController::PlayRigState(const char* state)
{
    if (Engine::AnimationController* animator = m_animator.Get(); animator != nullptr)
    {
        animator->CrossFade(state, RIG_BLEND_SECONDS, 0.0f);
    }
}

void CameraController::LookDownAtIceCream()
{
    PlayRigState(ANIM_LOOKDOWNATICECREAM);
}

void CameraController::ZoomIn()
{
    PlayRigState(ANIM_MOVEIN);
}

void CameraController::ZoomOut()
{
    PlayRigState(ANIM_MOVEOUT);
}

void CameraController::MoveToToppings()
{
    PlayRigState(ANIM_INTOTOPPINGS);
}

void CameraController::PullBackForStartScreen()
{
    Engine::Log::Info("PullBackForStartScreen");
    PlayRigState(ANIM_PULLBACKFORSTARTSCREEN);
}

void CameraController::LinkFluidRendererToParticle(Engine::Fluid::FluidRenderType rendererType,
                                                   int particleRendererIndex,
                                                   Engine::Fluid::ParticleRenderer* particleRenderer)
{
    const int type = static_cast<int>(rendererType);
    if (type < 0 || type >= static_cast<int>(m_fluidRenderers.size()))
    {
        return;
    }
    Engine::Fluid::FluidRenderer* fluidRenderer = m_fluidRenderers[static_cast<size_t>(type)].Get();
    if (fluidRenderer == nullptr)
    {
        return;
    }
    // The slot list keeps its length: a slot outside it is refused, a later cone's renderer replaces an earlier one.
    (void)fluidRenderer->SetSlot(particleRendererIndex, particleRenderer);
}

void CameraController::EnableFluidRenderer(Engine::Fluid::FluidRenderType /*rendererType*/, bool /*enable*/) {}

std::shared_ptr<Engine::Texture> CameraController::GetRenderTexture(int outWidth, int outHeight,
                                                                    float proportionOfScreenHeight)
{
    Engine::Camera& camera = *m_camera;
    const int renderHeight = static_cast<int>(static_cast<float>(outHeight) / proportionOfScreenHeight);
    auto target = std::make_shared<Engine::RenderTarget>(
        Engine::RenderTargetSettings{.name = "Cone Shot", .width = outWidth, .height = renderHeight, .depthBits = 24});
    auto picture = std::make_shared<Engine::Texture>(Engine::TextureSettings{
        .name = "Cone Shot", .width = outWidth, .height = outHeight, .mipmaps = false, .fill = {0, 0, 0, 255}});

    // The camera's letterbox fits the screen, not the picture: the whole target is drawn, then the viewport
    // the screen needs is put back.
    const Engine::Rect viewport = camera.Viewport();
    camera.SetViewport({0.0f, 0.0f, 1.0f, 1.0f});
    camera.SetTarget(target);
    camera.Render();
    GetScene().System<Engine::RenderSystem>().ReadPixels(target.get(), {0, 0, outWidth, outHeight}, *picture);
    // An RGB picture: whatever alpha the target held is not part of it.
    for (Engine::Colour32& pixel : picture->EditPixels32())
    {
        pixel.a = 255;
    }
    picture->Apply();
    camera.SetTarget(nullptr);
    camera.SetViewport(viewport);
    return picture;
}
