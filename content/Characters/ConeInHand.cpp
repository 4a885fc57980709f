/*
 * An exposed method starts the fit: it measures how far the active cone hangs below its parent,
 * puts the track point back at its rest offset and leaves the rise to a routine that runs over the
 * following frames.
 */
#include "content/Characters/ConeInHand.h"

#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Game/Characters/Character.h"
#include "Game/Cone/Cone.h"
#include "Game/Cone/ConeParent.h"

#include <algorithm>

namespace Content::Customers
{

ConeInHand::ConeInHand(const Settings& settings) : m_settings(settings)
{
    ExposeMethod(Character::TRANSFER_CONE_TO_HAND_METHOD, [this] { FitToCone(); });
}

void ConeInHand::FitToCone()
{
    Engine::SceneObject* prototype = m_settings.prototypeCone.Get();
    if (prototype == nullptr)
    {
        return;
    }
    // Looked up rather than asked of the singleton, which would make a cone parent where there is none.
    float lowered = 0.0f;
    if (const ConeParent* parent = GetScene().FindComponent<ConeParent>(); parent != nullptr)
    {
        if (const Cone* cone = parent->m_coneSystem.Get(); cone != nullptr && cone->ActiveCone() != nullptr)
        {
            // A node at y = -1.5 gives 1.5; one at or above zero gives 0, so the track point never
            // sinks below its rest.
            lowered = std::max(0.0f, -cone->ActiveCone()->LocalPosition().y);
        }
    }
    prototype->GetTransform().SetLocalPosition(m_settings.restOffset);
    // Two slides at once would both write the track point's position each frame.
    StopRoutine(m_slide);
    m_slide = StartRoutine(Slide(lowered * m_settings.stackLift));
}

Engine::Routine ConeInHand::Slide(float lift)
{
    for (float t = 0.0f; t < SLIDE_SECONDS;)
    {
        co_await Engine::NextFrame();
        t += GetScene().GetClock().DeltaTime();
        // The last frame usually overshoots the duration; clamping makes it land on the full lift
        // exactly.
        const float s = Engine::Maths::Clamp01(t / SLIDE_SECONDS);
        // Smoothstep, with no speed at either end: a quarter of the way through, s = 0.25 gives
        // about 0.16 of the lift.
        const float eased = s * s * (3.0f - 2.0f * s);
        // Fetched anew each frame, as the object may go while the routine waits.
        if (Engine::SceneObject* prototype = m_settings.prototypeCone.Get(); prototype != nullptr)
        {
            prototype->GetTransform().SetLocalPosition(m_settings.restOffset +
                                                       Engine::Vector3(0.0f, lift * eased, 0.0f));
        }
    }
}

} // namespace Content::Customers
