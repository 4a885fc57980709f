// A piece of behaviour or data on one scene object, with the lifecycle hooks the frame loop calls (see Scene.h for
// the order). A component can expose named fields and methods: animation clips drive the fields and call the
// methods, and content binds buttons to the methods, the way an editor would.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Routines/Routine.h"
#include "Engine/Scene/Object.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Engine
{

class SceneObject;
class Transform;
class Scene;
namespace Physics
{
struct Contact;
}

// A field that animation curves may drive, found by the name the component gives it.
using FieldPointer = std::variant<float*, int*, bool*, Vector2*, Vector3*, Vector4*, Quaternion*>;

class Component : public Object
{
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& GetSceneObject() const { return *m_sceneObject; }
    Transform& GetTransform() const;
    Scene& GetScene() const;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;

    // Timed routines run on this component: resumed once per frame after OnFrame, ended when the component is
    // destroyed or its object goes inactive. Starting runs the routine at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    void ExposeField(std::string name, FieldPointer field);
    void ExposeMethod(std::string name, std::function<void()> method);
    const FieldPointer* FindField(std::string_view name) const;
    const std::function<void()>* FindMethod(std::string_view name) const;

    // Lifecycle hooks.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnAfterFrame() {}
    virtual void OnDestroy() {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnQuit() {}
    virtual void OnContactBegin(const Physics::Contact& /*contact*/) {}

    bool HasBeenCreated() const { return m_created; }
    bool HasStarted() const { return m_started; }
    bool IsBeingDestroyed() const { return m_destroying; }

private:
    friend class SceneObject;
    friend class Scene;

    SceneObject* m_sceneObject = nullptr;
    bool m_enabled = true;
    bool m_created = false;
    bool m_started = false;
    bool m_destroying = false;
    // Whether OnEnable ran more recently than OnDisable: the hooks come in pairs whatever order flags change in.
    bool m_enableHookActive = false;
    std::vector<std::pair<std::string, FieldPointer>> m_fields;
    std::vector<std::pair<std::string, std::function<void()>>> m_methods;
};

} // namespace Engine

#include "Engine/Scene/SceneObject.h"

namespace Engine
{
template <typename T>
T* Component::GetComponent() const
{
    return m_sceneObject->GetComponent<T>();
}
} // namespace Engine
