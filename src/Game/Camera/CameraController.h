// The game camera's rig: plays its big authored moves (looking down at the tub, zooming in and out while the scoop
// cuts, turning to the cone for the toppings, pulling back for the start screen), pans the camera with the scoop on
// top of them so the cutting point stays in view, owns the camera's fluid renderers into which each cone links its
// sauces, and takes the picture of the finished cone.
#pragma once

#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Fluid/FluidRenderer.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Object.h"

#include <memory>
#include <vector>

namespace Engine::Fluid
{
class ParticleRenderer;
}

class CameraController : public VLCore::SceneSingleton<CameraController>
{
public:
    static constexpr const char* ANIM_LOOKDOWNATICECREAM = "LookDownAtIceCream";
    static constexpr const char* ANIM_MOVEIN = "MoveIn";
    static constexpr const char* ANIM_MOVEOUT = "MoveOut";
    static constexpr const char* ANIM_INTOTOPPINGS = "InToToppings";
    static constexpr const char* ANIM_PULLBACKFORSTARTSCREEN = "PullBackForStartScreen";
    // A rig move that starts while another is under way blends out of the pose the rig is in over this long, so a
    // zoom-out that interrupts a zoom-in never makes the camera jump.
    static constexpr float RIG_BLEND_SECONDS = 0.25f;

    // Editor data.
    struct Settings
    {
        // The game camera, a child of the rig.
        Engine::Ref<Engine::Camera> camera;
        // The rig's controller with the five rig states; none: the controller on the rig's own object.
        Engine::Ref<Engine::AnimationController> animator;
        // What the camera pans with: the node the scoop moves on, and where that node stands unpanned.
        Engine::Ref<Engine::SceneObject> scoop;
        Engine::Ref<Engine::SceneObject> scoopOrigin;
        // The rig's own local height over which the pan factor changes, and the factors at either end.
        float minPanDistance = 0.0f;
        float maxPanDistance = 1.0f;
        float minPanFactor = 0.0f;
        float maxPanFactor = 0.0f;
        // The camera's fluid renderers, indexed by Engine::Fluid::FluidRenderType (0 opaque, 1 semi-transparent).
        std::vector<Engine::Ref<Engine::Fluid::FluidRenderer>> fluidRenderers;
    };

    CameraController() = default;
    explicit CameraController(Settings settings);

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

    void GameplayEvents_StartToppings();
    void GameplayEvents_NewLevel();

    // The rig clips, each played from its start.
    void LookDownAtIceCream();
    void ZoomIn();
    void ZoomOut();
    void MoveToToppings();
    void PullBackForStartScreen();

    // Puts a cone's particle renderer into a slot of the fluid renderer of that type; a type or slot outside the
    // lists changes nothing.
    void LinkFluidRendererToParticle(Engine::Fluid::FluidRenderType rendererType, int particleRendererIndex,
                                     Engine::Fluid::ParticleRenderer* particleRenderer);
    // Has no effect: the fluid renderers stay as the first frame left them.
    void EnableFluidRenderer(Engine::Fluid::FluidRenderType rendererType, bool enable);

    // A picture of the full width and the lower `proportionOfScreenHeight` of the camera's view: rendered once
    // into a target of outWidth x (int)(outHeight / proportionOfScreenHeight) and cut to outWidth x outHeight.
    // Opaque (the engine's textures carry an alpha channel; it is 1 everywhere). The caller owns it.
    std::shared_ptr<Engine::Texture> GetRenderTexture(int outWidth, int outHeight, float proportionOfScreenHeight);

    // The pan factor for a rig height (the table of the pan, for content and tests).
    float PanFactorAt(float rigHeight) const;
    bool CanPan() const { return m_canPan; }
    Engine::Camera* GetCamera() const { return m_camera.Get(); }
    Engine::AnimationController* GetAnimator() const { return m_animator.Get(); }
    const std::vector<Engine::Ref<Engine::Fluid::FluidRenderer>>& FluidRenderers() const { return m_fluidRenderers; }
    // Wiring that content does after the rig exists (the scoop may be built later).
    void SetScoop(Engine::SceneObject* scoop, Engine::SceneObject* scoopOrigin);

protected:
    void Init() override {}

private:
    void PlayRigState(const char* state);

    Engine::Ref<Engine::Camera> m_camera;
    Engine::Ref<Engine::AnimationController> m_animator;
    Engine::Ref<Engine::SceneObject> m_scoop;
    Engine::Ref<Engine::SceneObject> m_scoopOrigin;
    float m_minPanDistance = 0.0f;
    float m_maxPanDistance = 1.0f;
    float m_minPanFactor = 0.0f;
    float m_maxPanFactor = 0.0f;
    std::vector<Engine::Ref<Engine::Fluid::FluidRenderer>> m_fluidRenderers;
    bool m_canPan = true;
};
