// The fog layer of the toppings stage: a white plane whose opacity its own clips fade in when the toppings begin
// and out again when they are finished, softening the parlour behind the cone while the sauces pour.
#pragma once

#include "Core/Singletons/BaseBehaviour.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Render/Material.h"
#include "Engine/Scene/Object.h"

#include <memory>

class FogPlane : public VLCore::BaseBehaviour
{
public:
    static constexpr const char* ANIM_FADEIN = "FadeIn";
    static constexpr const char* ANIM_FADEOUT = "FadeOut";
    // The colour property the fog's opacity is written to.
    static constexpr const char* COLOUR_PROPERTY = "_Color";

    struct Settings
    {
        // The fog's opacity before any clip drove it.
        float alpha = 0.0f;
        // The fog's controller with "FadeIn" and "FadeOut"; none: the controller on the same object.
        Engine::Ref<Engine::AnimationController> animator;
    };

    FogPlane() : FogPlane(Settings{}) {}
    explicit FogPlane(const Settings& settings);

    void OnCreate() override;
    void OnStart() override;
    void OnAfterFrame() override;
    void OnDestroy() override;

    void GameplayEvents_FinishedToppings();
    void GameplayEvents_StartToppings();

    float Alpha() const { return m_alpha; }
    // The plane's own material instance (none before the first frame or without a mesh renderer).
    const std::shared_ptr<Engine::Material>& FogMaterial() const { return m_fogMaterial; }

private:
    void Play(const char* state);

    // Animated by the fog's clips as "field:m_alpha".
    float m_alpha = 0.0f;
    Engine::Ref<Engine::AnimationController> m_animator;
    std::shared_ptr<Engine::Material> m_fogMaterial;
};
