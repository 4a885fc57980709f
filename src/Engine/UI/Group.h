// Settings for a whole part of a UI hierarchy at once: its alpha (a pop-up fades in as one), whether its buttons
// can be used, and whether it takes pointer presses at all. Groups nest: alphas multiply, and any group above
// that is not interactable or does not take presses switches that off below it. Exposed: "alpha",
// "interactable", "takesPointers".
#pragma once

#include "Engine/Scene/Component.h"

namespace Engine::UI
{

struct GroupSettings
{
    float alpha = 1.0f;
    bool interactable = true;
    bool takesPointers = true;
};

class Group : public Component
{
public:
    explicit Group(const GroupSettings& settings = {});

    float Alpha() const { return m_alpha; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    bool IsInteractable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    bool TakesPointers() const { return m_takesPointers; }
    void SetTakesPointers(bool takes) { m_takesPointers = takes; }

    // The product of the enabled groups' alphas at and above an object, and whether all of them allow use and
    // presses.
    static float AlphaAt(const SceneObject& object);
    static bool InteractableAt(const SceneObject& object);
    static bool TakesPointersAt(const SceneObject& object);

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_takesPointers = true;
};

} // namespace Engine::UI
