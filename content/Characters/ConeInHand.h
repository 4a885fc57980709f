// Fits the hand's hold to the cone it takes. The cone's root is the top of its stack, and a stack of several balls
// sits its waffle lower: from the grab's event (the same one that hands the cone over) the track point rises by as
// much, easing up over a moment so the cone does not jump, and the hand ends up holding the waffle, not the balls.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Routines/Routine.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Object.h"

namespace Engine
{
class SceneObject;
}

namespace Content::Customers
{

class ConeInHand : public Engine::Component
{
public:
    // Editor data.
    struct Settings
    {
        // The track point under the hand, and its place for a cone whose stack is not lowered (one ball or none).
        Engine::Ref<Engine::SceneObject> prototypeCone;
        Engine::Vector3 restOffset{0.0f};
        // Units the track point rises per unit the cone's stack node is lowered: the cone's scale in the hand.
        float stackLift = 1.0f;
    };

    explicit ConeInHand(const Settings& settings);

    // Seconds over which the cone slides up into its hold.
    static constexpr float SLIDE_SECONDS = 0.4f;

    // The grab's event: fits the track point to the current cone.
    void FitToCone();

private:
    Engine::Routine Slide(float lift);

    Settings m_settings;
    Engine::RoutineHandle m_slide;
};

} // namespace Content::Customers
