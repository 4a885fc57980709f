// The base of UI controls a player presses (buttons): whether it can be used, a colour tint for its normal,
// pressed and disabled looks, and an optional squash of its Transform's scale while pressed that springs back
// with a little overshoot on release. The event system's selected object carries one of these when the last
// press landed on a control. Exposed: "interactable".
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Object.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/PointerReceiver.h"

namespace Engine::UI
{

struct SelectableSettings
{
    bool interactable = true;
    // The graphic that is tinted: the one on the same object when none is given.
    Graphic* targetGraphic = nullptr;
    Colour normalTint{1.0f};
    Colour pressedTint{0.82f, 0.82f, 0.82f, 1.0f};
    Colour disabledTint{0.75f, 0.75f, 0.75f, 0.6f};
    // Unscaled seconds a tint takes to change (0: at once).
    float tintSeconds = 0.08f;
    // The scale while pressed, as a factor of the scale at rest; (1, 1, 1) switches the squash off.
    Vector3 pressScale{1.0f};
    float squashSeconds = 0.07f;
    float releaseSeconds = 0.28f;
};

class Selectable : public Component, public PointerReceiver
{
public:
    explicit Selectable(const SelectableSettings& settings = {});

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

    // The control's own flag, as set.
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    // The flag and every group above allowing use; the object active and the component enabled.
    bool IsInteractable() const;
    bool IsPressed() const { return m_pressed; }

    // The graphic given, or else the graphic on the same object (looked up when needed, so the order in which
    // the components were added does not matter).
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic)
    {
        m_targetGraphic = graphic;
        m_targetGiven = graphic != nullptr;
    }
    const SelectableSettings& Settings() const { return m_settings; }
    void SetPressScale(Vector3 scale) { m_settings.pressScale = scale; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    bool TakesSelection() const override { return IsInteractable(); }

protected:
    // Hooks for controls built on this one; the press came from an interactable control.
    virtual void Pressed(const PointerEventData& /*data*/) {}
    virtual void Released(const PointerEventData& /*data*/) {}

private:
    enum class Squash
    {
        Resting,
        Pressing,
        Releasing,
    };

    Colour WantedTint() const;
    void ApplyTint(bool instant);
    void StepSquash(float deltaTime);
    void EndSquash();

    SelectableSettings m_settings;
    bool m_interactable = true;
    bool m_pressed = false;
    int m_pressPointer = -1;
    Ref<Graphic> m_targetGraphic;
    bool m_targetGiven = false;
    Colour m_tintFrom{1.0f};
    Colour m_tint{1.0f};
    float m_tintTime = 0.0f;

    Squash m_squash = Squash::Resting;
    Vector3 m_restScale{1.0f};
    Vector3 m_squashFrom{1.0f};
    float m_squashTime = 0.0f;
};

} // namespace Engine::UI
