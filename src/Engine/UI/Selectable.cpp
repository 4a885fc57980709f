/*
 * Turns pointer presses into a pressed state, a fading tint and an optional scale animation. A
 * press or its matching release sets the state and the animation's starting point; OnFrame then
 * advances both effects and lets go of a press when the control stops being usable. The hooks run
 * last in the pointer handlers, so a subclass sees the new state.
 */
#include "Engine/UI/Selectable.h"

#include "Engine/Scene/Scene.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Group.h"

#include <cmath>

namespace Engine::UI
{
namespace
{

// Fast start, slow finish: the remaining distance shrinks as a square, so t = 0.5 already gives
// 0.75. Input past 1 is clamped, which holds the pressed scale during a long press.
float EaseOut(float t)
{
    const float u = 1.0f - Maths::Clamp01(t);
    return 1.0f - u * u;
}

// Overshoots by about 10 % before settling: the bounce of a released button.
float EaseOutBack(float t)
{
    constexpr float OVERSHOOT = 1.70158f;
    const float u = Maths::Clamp01(t) - 1.0f;
    return 1.0f + (OVERSHOOT + 1.0f) * u * u * u + OVERSHOOT * u * u;
}

} // namespace

Selectable::Selectable(const SelectableSettings& settings)
    : m_settings(settings), m_interactable(settings.interactable), m_targetGraphic(settings.targetGraphic),
      m_targetGiven(settings.targetGraphic != nullptr)
{
    ExposeField("interactable", &m_interactable);
}

Graphic* Selectable::TargetGraphic() const
{
    // The flag picks the branch, so a given target whose reference yields null is not replaced by
    // the graphic on this object.
    return m_targetGiven ? m_targetGraphic.Get() : GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    ApplyTint(true);
}

void Selectable::OnDisable()
{
    m_pressed = false;
    m_pressPointer = -1;
    // Restores the rest scale at once, since an animation cut off half way would leave the object
    // squashed.
    EndSquash();
    if (Graphic* graphic = TargetGraphic(); graphic != nullptr)
    {
        graphic->SetTint(m_settings.normalTint);
    }
}

bool Selectable::IsInteractable() const
{
    return m_interactable && IsActiveAndEnabled() && Group::InteractableAt(GetSceneObject());
}

Colour Selectable::WantedTint() const
{
    if (!IsInteractable())
    {
        return m_settings.disabledTint;
    }
    return m_pressed ? m_settings.pressedTint : m_settings.normalTint;
}

void Selectable::ApplyTint(bool instant)
{
    const Colour wanted = WantedTint();
    // A fade restarts when the wanted tint changes, so calling this each frame leaves a running
    // fade alone. Setting the time to the full duration makes an instant change read t = 1 below.
    if (wanted != m_tint)
    {
        m_tintFrom = instant ? wanted : m_tint;
        m_tint = wanted;
        m_tintTime = instant ? m_settings.tintSeconds : 0.0f;
    }
    if (Graphic* graphic = TargetGraphic(); graphic != nullptr)
    {
        const float t = m_settings.tintSeconds > 0.0f ? Maths::Clamp01(m_tintTime / m_settings.tintSeconds) : 1.0f;
        graphic->SetTint(Maths::Lerp(m_tintFrom, m_tint, t));
    }
}

void Selectable::OnFrame()
{
    // Unscaled time: buttons answer the same while the game is slowed or paused.
    const float deltaTime = GetScene().GetClock().UnscaledDeltaTime();
    // SetInteractable just stores the flag, so a control switched off during a press is caught
    // here. Released is not called, and the pointer's own release later finds m_pressed false.
    if (m_pressed && !IsInteractable())
    {
        m_pressed = false; // made unusable mid-press: it lets go without a release
        m_pressPointer = -1;
        if (m_squash == Squash::Pressing)
        {
            m_squash = Squash::Releasing;
            m_squashFrom = GetTransform().LocalScale();
            m_squashTime = 0.0f;
        }
    }
    m_tintTime += deltaTime;
    ApplyTint(false);
    StepSquash(deltaTime);
}

void Selectable::OnPointerDown(const PointerEventData& data)
{
    if (!IsInteractable())
    {
        return;
    }
    m_pressed = true;
    // A second pointer pressing during a hold takes over, and the first one's release is then
    // ignored.
    m_pressPointer = data.pointerId;
    ApplyTint(m_settings.tintSeconds <= 0.0f);
    if (m_settings.pressScale != Vector3(1.0f))
    {
        // The rest scale is read at rest alone. If a press during the spring-back at 0.95 recorded
        // that value, a control resting at 1 would end up smaller after quick clicks.
        if (m_squash == Squash::Resting)
        {
            m_restScale = GetTransform().LocalScale();
        }
        m_squash = Squash::Pressing;
        m_squashFrom = GetTransform().LocalScale();
        m_squashTime = 0.0f;
    }
    Pressed(data);
}

void Selectable::OnPointerUp(const PointerEventData& data)
{
    if (!m_pressed || data.pointerId != m_pressPointer)
    {
        return;
    }
    m_pressed = false;
    m_pressPointer = -1;
    ApplyTint(m_settings.tintSeconds <= 0.0f);
    if (m_squash == Squash::Pressing)
    {
        m_squash = Squash::Releasing;
        m_squashFrom = GetTransform().LocalScale();
        m_squashTime = 0.0f;
    }
    Released(data);
}

void Selectable::StepSquash(float deltaTime)
{
    // While resting, the scale is left alone, so other code may change it and the next press takes
    // that as the rest scale.
    if (m_squash == Squash::Resting)
    {
        return;
    }
    m_squashTime += deltaTime;
    Transform& transform = GetTransform();
    if (m_squash == Squash::Pressing)
    {
        const float t = m_settings.squashSeconds > 0.0f ? m_squashTime / m_settings.squashSeconds : 1.0f;
        const Vector3 target = m_restScale * m_settings.pressScale;
        transform.SetLocalScale(m_squashFrom + (target - m_squashFrom) * EaseOut(t));
        return;
    }
    const float t = m_settings.releaseSeconds > 0.0f ? m_squashTime / m_settings.releaseSeconds : 1.0f;
    if (t >= 1.0f)
    {
        EndSquash();
        return;
    }
    transform.SetLocalScale(m_squashFrom + (m_restScale - m_squashFrom) * EaseOutBack(t));
}

void Selectable::EndSquash()
{
    if (m_squash != Squash::Resting)
    {
        GetTransform().SetLocalScale(m_restScale);
        m_squash = Squash::Resting;
    }
}

} // namespace Engine::UI
