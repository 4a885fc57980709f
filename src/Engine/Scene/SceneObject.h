// A named thing in the scene: a transform, components, an active flag, a layer and a tag.
// The scene owns scene objects; an object owns its components.
#pragma once

#include "Engine/Scene/Object.h"
#include "Engine/Scene/Transform.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine
{

class Component;
class Scene;

// Two flags describe activity: m_activeSelf is the object's own switch, m_activeInHierarchy the
// derived result that decides whether hooks run. A component search sees components that are still
// alive, whether or not they are enabled.
class SceneObject : public Object
{
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    Scene& GetScene() const { return m_scene; }
    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }

    bool IsActiveSelf() const { return m_activeSelf; }
    bool IsActiveInHierarchy() const { return m_activeInHierarchy; }
    // Hooks run before this returns. Under an inactive parent only m_activeSelf changes, and it
    // takes effect once the parent becomes active.
    void SetActive(bool active);

    // Kept when the scene unloads its objects (applies to the root of this object's hierarchy).
    void SetSurvivesSceneLoad(bool survives);
    // Reads the flag of the current root, so moving the object under another root can change the
    // answer.
    bool SurvivesSceneLoad() const;

    // Adds a component. On an object active in the hierarchy its OnCreate (and OnEnable) run at once.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before the move, because Attach receives ownership and leaves the local pointer
        // empty.
        T& added = *component;
        Attach(std::move(component));
        return added;
    }

    // First match in the order of adding; T may also be a base class, since the test is a
    // dynamic_cast. Null when there is none.
    template <typename T>
    T* GetComponent() const
    {
        for (const auto& component : m_components)
        {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && !IsDetached(*component))
            {
                return typed;
            }
        }
        return nullptr;
    }

    template <typename T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& component : m_components)
        {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && !IsDetached(*component))
            {
                found.push_back(typed);
            }
        }
        return found;
    }

    // This object's component of type T, or the first one found depth first among its descendants.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        // An inactive object contributes nothing unless includeInactive is set.
        if (includeInactive || m_activeInHierarchy)
        {
            if (T* own = GetComponent<T>(); own != nullptr)
            {
                return own;
            }
        }
        for (const Transform* child : m_transform.Children())
        {
            if (T* found = child->GetSceneObject().GetComponentInChildren<T>(includeInactive); found != nullptr)
            {
                return found;
            }
        }
        return nullptr;
    }

    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }

    // Starts at this object and climbs to the root, ignoring whether the objects are active.
    template <typename T>
    T* GetComponentInParent() const
    {
        for (const Transform* t = &m_transform; t != nullptr; t = t->Parent())
        {
            if (T* found = t->GetSceneObject().GetComponent<T>(); found != nullptr)
            {
                return found;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    // Part of a template's prototype: built for inspection, never activated.
    bool IsPrototype() const { return m_isPrototype; }
    // A component added while this is true is marked as being destroyed too, and gets no OnCreate
    // or OnEnable.
    bool IsBeingDestroyed() const { return m_destroying; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    // Registers the component with the scene before any hook runs. OnCreate may destroy or disable
    // it or deactivate the object, so these are tested again before OnEnable.
    void Attach(std::unique_ptr<Component> component);
    // Component is only declared in this header, so the liveness test lives in the .cpp file.
    static bool IsDetached(const Component& component);
    void RefreshActiveInHierarchy();
    // Appends parents before children and stops at an object whose state stays the same, since
    // everything below derives from it. Activating a parent whose child has m_activeSelf false
    // collects the parent alone.
    void CollectActivityChanges(std::vector<SceneObject*>& changed);
    void ActivateHooks();
    void DeactivateHooks();

    template <typename T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const
    {
        if (includeInactive || m_activeInHierarchy)
        {
            for (T* own : GetComponents<T>())
            {
                found.push_back(own);
            }
        }
        for (const Transform* child : m_transform.Children())
        {
            child->GetSceneObject().CollectInChildren<T>(found, includeInactive);
        }
    }

    Scene& m_scene;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    // Starts false, so the first refresh that finds the object active counts as a change and runs
    // its hooks.
    bool m_activeInHierarchy = false;
    // Only the root's value is written or read.
    bool m_survivesSceneLoad = false;
    bool m_isPrototype = false;
    bool m_destroying = false;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
};

} // namespace Engine
