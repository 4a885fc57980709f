#include "Engine/Animation/AnimationSystem.h"

#include "Engine/Animation/AnimationController.h"

#include <algorithm>

namespace Engine
{

void AnimationSystem::Animate(float deltaTime)
{
    // A copy: event handlers may create or destroy controllers while this step runs. Those created now wait for
    // the next step; those destroyed read as none and are skipped.
    const std::vector<Ref<AnimationController>> controllers = m_controllers;
    for (const Ref<AnimationController>& ref : controllers)
    {
        AnimationController* controller = ref.Get();
        if (controller != nullptr && controller->IsActiveAndEnabled())
        {
            controller->Step(deltaTime);
        }
    }
    std::erase_if(m_controllers, [](const Ref<AnimationController>& ref) { return ref.IsNone(); });
}

void AnimationSystem::Register(AnimationController& controller)
{
    const auto at =
        std::find_if(m_controllers.begin(), m_controllers.end(),
                     [&](const Ref<AnimationController>& ref)
                     {
                         const AnimationController* other = ref.Get();
                         return other != nullptr && other->CreationSequence() >= controller.CreationSequence();
                     });
    if (at != m_controllers.end() && at->Get() == &controller)
    {
        return;
    }
    m_controllers.insert(at, Ref<AnimationController>(controller));
}

void AnimationSystem::Unregister(AnimationController& controller)
{
    std::erase_if(m_controllers, [&](const Ref<AnimationController>& ref) { return ref.Get() == &controller; });
}

} // namespace Engine
