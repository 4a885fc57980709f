#include "Game/Scene/FogPlane.h"

#include "Engine/Render/MeshRenderer.h"
#include "Game/Flow/GameplayEvents.h"

FogPlane::FogPlane(const Settings& settings) : m_alpha(settings.alpha), m_animator(settings.animator)
{
    ExposeField("m_alpha", &m_alpha);
}

void FogPlane::OnCreate()
{
    if (m_animator.IsNone())
    {
        m_animator = GetComponent<Engine::AnimationController>();
    }
    GameplayEvents::FinishedToppings.Subscribe(this, &FogPlane::GameplayEvents_FinishedToppings);
    GameplayEvents::StartToppings.Subscribe(this, &FogPlane::GameplayEvents_StartToppings);
}

void FogPlane::OnDestroy()
{
    GameplayEvents::FinishedToppings.Unsubscribe(this, &FogPlane::GameplayEvents_FinishedToppings);
    GameplayEvents::StartToppings.Unsubscribe(this, &FogPlane::GameplayEvents_StartToppings);
    BaseBehaviour::OnDestroy();
}

void FogPlane::OnStart()
{
    if (auto* renderer = GetComponent<Engine::MeshRenderer>(); renderer != nullptr)
    {
        m_fogMaterial = renderer->Material();
    }
}

void FogPlane::OnAfterFrame()
{
    // After the animation step, so the frame is drawn with the opacity the clip gave it in this frame. Always
    // white: the clips change how much of the parlour the fog hides, never its colour.
    if (m_fogMaterial)
    {
        m_fogMaterial->SetColour(COLOUR_PROPERTY, {1.0f, 1.0f, 1.0f, m_alpha});
    }
}

void FogPlane::GameplayEvents_StartToppings()
{
    Play(ANIM_FADEIN);
}

void FogPlane::GameplayEvents_FinishedToppings()
{
    Play(ANIM_FADEOUT);
}

void FogPlane::Play(const char* state)
{
    if (Engine::AnimationController* animator = m_animator.Get(); animator != nullptr)
    {
        animator->Play(state, 0, 0.0f);
    }
}
