#include "Engine/Scene/Template.h"

#include "Engine/Scene/Scene.h"

namespace Engine
{

Template::Template(std::string name, Recipe recipe) : m_name(std::move(name)), m_recipe(std::move(recipe)) {}

SceneObject& Template::Instantiate(Transform* parent) const
{
    Scene& scene = parent != nullptr ? parent->GetSceneObject().GetScene() : Scene::CurrentChecked();
    return Build(scene, parent, false);
}

SceneObject& Template::Instantiate(Scene& scene, Transform* parent) const
{
    return Build(scene, parent, false);
}

SceneObject& Template::Prototype() const
{
    Scene& scene = Scene::CurrentChecked();
    if (SceneObject* existing = m_prototype.Get(); existing != nullptr && &existing->GetScene() == &scene)
    {
        return *existing;
    }
    SceneObject& built = Build(scene, nullptr, true);
    m_prototype = &built;
    return built;
}

SceneObject& Template::Build(Scene& scene, Transform* parent, bool prototype) const
{
    // The recipe runs under an inactive shelf, so no hook runs until the whole hierarchy is there; moving it to its
    // parent then runs OnCreate and OnEnable over it (unless the recipe left its root inactive).
    Transform& shelf = prototype ? scene.PrototypeShelf() : scene.StagingShelf();
    SceneObject& root = scene.CreateObject(m_name, &shelf);
    if (m_recipe)
    {
        m_recipe(root);
    }
    if (!prototype)
    {
        root.GetTransform().SetParent(parent, false);
    }
    return root;
}

} // namespace Engine
