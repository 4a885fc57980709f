// A scene template: a named recipe that builds a fresh hierarchy each time it is instantiated, and one inactive
// prototype built on demand that code may inspect without instantiating (its components never run hooks).
#pragma once

#include "Engine/Scene/Object.h"

#include <functional>
#include <string>

namespace Engine
{

class Scene;
class SceneObject;
class Transform;

class Template
{
public:
    // Fills the root (already named after the template) with components and children.
    using Recipe = std::function<void(SceneObject& root)>;

    Template(std::string name, Recipe recipe);

    const std::string& Name() const { return m_name; }

    // Builds the hierarchy under `parent` (a root object when none) in the parent's scene, or the current scene.
    // The whole hierarchy is built before any of its components' OnCreate runs, so they can find each other.
    SceneObject& Instantiate(Transform* parent = nullptr) const;
    SceneObject& Instantiate(Scene& scene, Transform* parent = nullptr) const;

    // The inactive prototype in the current scene, built the first time it is asked for.
    SceneObject& Prototype() const;
    template <typename T>
    T* PrototypeComponent() const;

private:
    SceneObject& Build(Scene& scene, Transform* parent, bool prototype) const;

    std::string m_name;
    Recipe m_recipe;
    mutable Ref<SceneObject> m_prototype;
};

} // namespace Engine

#include "Engine/Scene/SceneObject.h"

template <typename T>
T* Engine::Template::PrototypeComponent() const
{
    return Prototype().GetComponentInChildren<T>(true);
}
