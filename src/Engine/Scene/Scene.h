// The scene: owner of every scene object, and the frame loop that drives them.
//
// One frame, in this order (StepFrame):
//   1. platform events -> pointer state of this frame;
//   2. clocks: scaled frame time, physics accumulator;
//   3. OnStart of components created since the last frame (so a component starts before its first physics step);
//   4. physics steps due: OnPhysicsStep of every component, then each system's physics step (the physics world
//      with its contact callbacks, then the fluid);
//   5. systems' input step (the UI delivers this frame's pointer presses), then OnFrame of every enabled component
//      of an active object, in creation order;
//   6. timed routines due;
//   7. systems' animation step: animation controllers advance, apply their curves and fire their events;
//   8. OnAfterFrame;
//   9. systems' render step (nothing without a renderer);
//  10. objects destroyed "at the end of the frame" go now (OnDisable, OnDestroy, children first).
#pragma once

#include "Engine/Input/Pointers.h"
#include "Engine/Routines/RoutineScheduler.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Time/Clock.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

enum class Destruction
{
    AtEndOfFrame,
    Now,
};

// A part of the engine that joins the frame at fixed places (physics, fluid, animation, rendering).
class SceneSystem
{
public:
    virtual ~SceneSystem() = default;
    virtual void PhysicsStep(float /*fixedStep*/) {}
    // Frame step 5, before the first OnFrame: input that components read in their OnFrame is delivered here.
    virtual void DeliverInput() {}
    virtual void Animate(float /*deltaTime*/) {}
    virtual void Render() {}
    // A scene object is about to be destroyed (before its components' hooks run).
    virtual void ObjectDestroyed(SceneObject& /*object*/) {}
    // The application goes to the background or comes back (before the components hear it).
    virtual void ApplicationPaused(bool /*paused*/) {}
};

class Scene
{
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene that game code reaches without being handed one: the most recently made current scene.
    // A new scene becomes current; destroying the current scene leaves none.
    static Scene* Current() { return s_current; }
    static Scene& CurrentChecked();
    void MakeCurrent() { s_current = this; }

    SceneObject& CreateObject(std::string name, Transform* parent = nullptr, bool active = true);
    void Destroy(SceneObject& object, Destruction when = Destruction::AtEndOfFrame);
    void Destroy(Component& component, Destruction when = Destruction::AtEndOfFrame);

    // Destroys every object that does not survive scene loads (at once), as loading a new scene would.
    void UnloadObjects();

    // The first enabled component of type T on an active object, in creation order.
    template <typename T>
    T* FindComponent() const
    {
        for (Component* component : m_components)
        {
            if (component == nullptr || !component->IsActiveAndEnabled())
            {
                continue;
            }
            if (auto* typed = dynamic_cast<T*>(component); typed != nullptr)
            {
                return typed;
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindComponents(bool includeInactive = false) const
    {
        std::vector<T*> found;
        for (Component* component : m_components)
        {
            if (component == nullptr || component->IsBeingDestroyed() ||
                (!includeInactive && !component->IsActiveAndEnabled()) ||
                component->GetSceneObject().IsPrototype())
            {
                continue;
            }
            if (auto* typed = dynamic_cast<T*>(component); typed != nullptr)
            {
                found.push_back(typed);
            }
        }
        return found;
    }
    // The first active object of that name, in creation order.
    SceneObject* FindObject(std::string_view name) const;
    std::vector<SceneObject*> RootObjects() const;
    int ObjectCount() const;

    // One whole frame, in the order written at the top of this file.
    void StepFrame(double realSeconds = Clock::HEADLESS_FRAME_SECONDS);
    void StepFrames(int count);

    // Every component hears the application pause or resume, and quit.
    void Pause(bool paused);
    void Quit();
    bool IsQuitting() const { return m_quitting; }

    Clock& GetClock() { return m_clock; }
    const Clock& GetClock() const { return m_clock; }
    Pointers& GetPointers() { return m_pointers; }
    RoutineScheduler& GetRoutines() { return m_routines; }

    // The scene's own system of type T (animation, physics, rendering...), made on first use and kept until the
    // scene goes, after its objects. Systems join the frame in the order they were first asked for.
    template <typename T>
    T& System()
    {
        for (const auto& owned : m_ownedSystems)
        {
            if (auto* typed = dynamic_cast<T*>(owned.get()); typed != nullptr)
            {
                return *typed;
            }
        }
        auto created = std::make_unique<T>(*this);
        T& system = *created;
        m_ownedSystems.push_back(std::move(created));
        AddSystem(system);
        return system;
    }
    template <typename T>
    T* FindSystem() const
    {
        for (const auto& owned : m_ownedSystems)
        {
            if (auto* typed = dynamic_cast<T*>(owned.get()); typed != nullptr)
            {
                return typed;
            }
        }
        return nullptr;
    }

    // Systems added from outside are borrowed: whoever adds one removes it before it goes.
    void AddSystem(SceneSystem& system);
    void RemoveSystem(SceneSystem& system);

    // Parent for template prototypes: inactive, never unloaded, skipped by every search.
    Transform& PrototypeShelf();
    // Inactive parent under which templates build a hierarchy before it moves to its real place.
    Transform& StagingShelf();

private:
    friend class SceneObject;
    friend class Transform;
    friend class Component;

    void RegisterComponent(Component& component);
    void DestroyNow(SceneObject& object);
    void DestroyNow(Component& component);
    void RunCreate(Component& component);
    void RunEnable(Component& component);
    void RunDisable(Component& component);
    void StartPending();
    void RunPhysicsSteps();
    void ForEachRunnable(void (Component::*hook)());
    void DestroyPending();
    void Compact();
    // Systems may be added while others run (the first animation controller made in a contact callback): walk by
    // index over the systems present when the walk began.
    template <typename Visit>
    void ForEachSystem(Visit&& visit)
    {
        const size_t count = m_systems.size();
        for (size_t i = 0; i < count && i < m_systems.size(); ++i)
        {
            visit(*m_systems[i]);
        }
    }
    std::vector<Transform*>& Roots() { return m_roots; }

    static Scene* s_current;

    Clock m_clock;
    Pointers m_pointers;
    RoutineScheduler m_routines{m_clock};

    std::vector<std::unique_ptr<SceneObject>> m_objects; // creation order; empty slots until compacted
    std::vector<Transform*> m_roots;                      // root objects in sibling order
    std::vector<Component*> m_components;                 // creation order; empty slots until compacted
    std::vector<Component*> m_toStart;
    std::vector<Ref<Object>> m_pendingDestruction;
    std::vector<std::unique_ptr<Object>> m_graveyard; // destroyed at once, freed when the frame ends
    std::vector<SceneSystem*> m_systems;
    std::vector<std::unique_ptr<SceneSystem>> m_ownedSystems;
    SceneObject* m_prototypeShelf = nullptr;
    SceneObject* m_stagingShelf = nullptr;
    bool m_quitting = false;
    bool m_inFrame = false;
};

} // namespace Engine
