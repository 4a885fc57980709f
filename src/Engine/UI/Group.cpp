/*
 * Works out the alpha and switches in force at an object by walking from it up through its
 * parents. Nothing is cached, so a changed group or parent counts at the next query, and each
 * query costs a walk to the root.
 */
#include "Engine/UI/Group.h"

#include "Engine/Base/Maths.h"
#include "Engine/Scene/SceneObject.h"

namespace Engine::UI
{

Group::Group(const GroupSettings& settings)
    : m_alpha(settings.alpha), m_interactable(settings.interactable), m_takesPointers(settings.takesPointers)
{
    ExposeField("alpha", &m_alpha);
    ExposeField("interactable", &m_interactable);
    ExposeField("takesPointers", &m_takesPointers);
}

namespace
{

// Starts at the object itself, so its own group counts; disabled groups are passed over.
template <typename Visit>
void ForEachGroupAbove(const SceneObject& object, Visit visit)
{
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent())
    {
        if (const Group* group = t->GetSceneObject().GetComponent<Group>(); group != nullptr && group->IsEnabled())
        {
            visit(*group);
        }
    }
}

} // namespace

float Group::AlphaAt(const SceneObject& object)
{
    float alpha = 1.0f;
    // Clamped per group: alphas of 2 and 0.5 give 0.5, not 1.
    ForEachGroupAbove(object, [&](const Group& group) { alpha *= Maths::Clamp01(group.Alpha()); });
    return alpha;
}

bool Group::InteractableAt(const SceneObject& object)
{
    // Stays true when there is no group at all.
    bool interactable = true;
    ForEachGroupAbove(object, [&](const Group& group) { interactable = interactable && group.IsInteractable(); });
    return interactable;
}

bool Group::TakesPointersAt(const SceneObject& object)
{
    bool takes = true;
    ForEachGroupAbove(object, [&](const Group& group) { takes = takes && group.TakesPointers(); });
    return takes;
}

} // namespace Engine::UI
