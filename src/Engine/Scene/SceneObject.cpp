#include "Engine/Scene/SceneObject.h"

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Scene.h"

namespace Engine
{

SceneObject::SceneObject(Scene& scene, std::string name) : m_scene(scene), m_name(std::move(name)), m_transform(*this)
{
}

SceneObject::~SceneObject()
{
    // Components go first: their destructors may still look at the object.
    m_components.clear();
}

void SceneObject::SetActive(bool active)
{
    if (m_activeSelf == active)
    {
        return;
    }
    m_activeSelf = active;
    RefreshActiveInHierarchy();
}

void SceneObject::SetSurvivesSceneLoad(bool survives)
{
    m_transform.Root().GetSceneObject().m_survivesSceneLoad = survives;
}

bool SceneObject::SurvivesSceneLoad() const
{
    const Transform* t = &m_transform;
    while (t->Parent() != nullptr)
    {
        t = t->Parent();
    }
    return t->GetSceneObject().m_survivesSceneLoad;
}

void SceneObject::Attach(std::unique_ptr<Component> component)
{
    Component& attached = *component;
    attached.m_sceneObject = this;
    m_components.push_back(std::move(component));
    m_scene.RegisterComponent(attached);
    if (m_destroying)
    {
        attached.m_destroying = true;
        return;
    }
    if (m_activeInHierarchy)
    {
        m_scene.RunCreate(attached);
        if (attached.IsAlive() && attached.m_enabled && m_activeInHierarchy)
        {
            m_scene.RunEnable(attached);
        }
    }
}

bool SceneObject::IsDetached(const Component& component)
{
    return !component.IsAlive();
}

void SceneObject::RefreshActiveInHierarchy()
{
    // First every object below takes its new state, then the hooks run top-down: a component's OnCreate can then
    // find components further down the hierarchy that are active but not created yet, as in a scene being loaded.
    std::vector<SceneObject*> changed;
    CollectActivityChanges(changed);
    for (SceneObject* object : changed)
    {
        if (!object->IsAlive())
        {
            continue;
        }
        if (object->m_activeInHierarchy)
        {
            object->ActivateHooks();
        }
        else
        {
            object->DeactivateHooks();
        }
    }
}

void SceneObject::CollectActivityChanges(std::vector<SceneObject*>& changed)
{
    const Transform* parent = m_transform.Parent();
    const bool parentActive = parent == nullptr || parent->GetSceneObject().m_activeInHierarchy;
    const bool active = m_activeSelf && parentActive && !m_isPrototype && IsAlive();
    if (active == m_activeInHierarchy)
    {
        return;
    }
    m_activeInHierarchy = active;
    changed.push_back(this);
    for (Transform* child : m_transform.Children())
    {
        child->GetSceneObject().CollectActivityChanges(changed);
    }
}

void SceneObject::ActivateHooks()
{
    for (size_t i = 0; i < m_components.size(); ++i)
    {
        Component* component = m_components[i].get();
        if (!m_activeInHierarchy || m_destroying)
        {
            return; // a hook deactivated or destroyed the object: the rest wait for the next activation
        }
        if (!component->IsAlive() || component->m_destroying)
        {
            continue;
        }
        if (!component->m_created)
        {
            m_scene.RunCreate(*component);
        }
        if (component->IsAlive() && component->m_enabled && m_activeInHierarchy)
        {
            m_scene.RunEnable(*component);
        }
    }
}

void SceneObject::DeactivateHooks()
{
    for (size_t i = 0; i < m_components.size(); ++i)
    {
        Component* component = m_components[i].get();
        if (m_activeInHierarchy)
        {
            return;
        }
        if (!component->IsAlive())
        {
            continue;
        }
        m_scene.RunDisable(*component);
        // Routines belong to active objects: going inactive ends them.
        m_scene.GetRoutines().StopAllOf(*component);
    }
}

} // namespace Engine
