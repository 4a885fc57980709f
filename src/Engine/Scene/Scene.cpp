/*
 * Owns the scene's objects and drives their hooks through a fixed sequence each frame.
 * m_components is a flat list that the hook loops walk by index, so destruction blanks a slot
 * instead of erasing it and parks the memory in m_graveyard. Compact closes the gaps and frees the
 * parked objects once the frame's loops are over. Destruction is either immediate, through
 * DestroyNow, or queued and carried out by DestroyPending at the end of the frame.
 */
#include "Engine/Scene/Scene.h"

#include "Engine/Base/Assert.h"
#include "Engine/Base/Errors.h"

#include <algorithm>

namespace Engine
{

Scene* Scene::s_current = nullptr;

Scene::Scene()
{
    s_current = this;
}

Scene::~Scene()
{
    m_inFrame = true; // frees nothing while the hooks below run
    // Iterates over a copy, because the hooks run by DestroyNow can create or destroy roots. A
    // root that an earlier hook already destroyed stays readable in the graveyard and is skipped
    // by the IsAlive test.
    const std::vector<Transform*> roots = m_roots;
    for (Transform* root : roots)
    {
        if (root->GetSceneObject().IsAlive())
        {
            DestroyNow(root->GetSceneObject());
        }
    }
    m_routines.StopAll();
    m_graveyard.clear();
    m_objects.clear();
    // The plain pointers go before the owned systems, so the list does not point at destroyed ones
    // while they are taken down.
    m_systems.clear();
    while (!m_ownedSystems.empty())
    {
        m_ownedSystems.pop_back(); // last made, first gone: later systems may lean on earlier ones
    }
    // A scene constructed later may have become the current one; that one must stay current.
    if (s_current == this)
    {
        s_current = nullptr;
    }
}

Scene& Scene::CurrentChecked()
{
    if (s_current == nullptr)
    {
        throw NullReferenceError("there is no current scene");
    }
    return *s_current;
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent, bool active)
{
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& created = *object;
    created.m_activeSelf = active;
    m_objects.push_back(std::move(object));
    if (parent != nullptr)
    {
        SCOOPS_ASSERT(&parent->GetSceneObject().GetScene() == this, "a parent must belong to the same scene");
        created.m_transform.m_parent = parent;
        parent->m_children.push_back(&created.m_transform);
        // Prototype status passes from parent to child, so everything created below the prototype
        // shelf is left out of ObjectCount.
        if (parent->GetSceneObject().IsPrototype())
        {
            created.m_isPrototype = true;
        }
    }
    else
    {
        m_roots.push_back(&created.m_transform);
    }
    // Comes last because the parent link and m_activeSelf have to be in place before the active
    // state is refreshed.
    created.RefreshActiveInHierarchy();
    return created;
}

void Scene::Destroy(SceneObject& object, Destruction when)
{
    if (!object.IsAlive())
    {
        return;
    }
    if (when == Destruction::Now)
    {
        DestroyNow(object);
        return;
    }
    // From now on neither the object nor anything below it runs hooks; it goes when the frame ends.
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty())
    {
        SceneObject* current = stack.back();
        stack.pop_back();
        current->m_destroying = true;
        for (const auto& component : current->m_components)
        {
            component->m_destroying = true;
        }
        for (Transform* child : current->m_transform.Children())
        {
            stack.push_back(&child->GetSceneObject());
        }
    }
    // Only the top object is queued, since DestroyNow takes its children along. The queue holds
    // Refs, so queueing the same object twice does no harm: after the first destruction the second
    // Ref reads as none.
    m_pendingDestruction.emplace_back(&object);
}

void Scene::Destroy(Component& component, Destruction when)
{
    if (!component.IsAlive())
    {
        return;
    }
    if (when == Destruction::Now)
    {
        DestroyNow(component);
        return;
    }
    component.m_destroying = true;
    m_pendingDestruction.emplace_back(&component);
}

// Tears down a whole subtree at once. Systems hear of it first, while the object is still intact;
// children go before their parent's components; and all OnDisable calls of this object come before
// its first OnDestroy. Only then do the components and the object end their lives and leave the
// hierarchy.
void Scene::DestroyNow(SceneObject& object)
{
    if (!object.IsAlive())
    {
        return;
    }
    object.m_destroying = true;
    ForEachSystem([&](SceneSystem& system) { system.ObjectDestroyed(object); });
    const std::vector<Transform*> children = object.m_transform.Children();
    for (Transform* child : children)
    {
        DestroyNow(child->GetSceneObject());
    }
    for (const auto& component : object.m_components)
    {
        component->m_destroying = true;
        // m_destroying does not hold this back: RunDisable looks only at whether an OnEnable is
        // still unmatched, so the pair is completed even for an object marked earlier.
        RunDisable(*component);
        m_routines.StopAllOf(*component);
    }
    // Walks by index and reads the size again each time, because an OnDestroy hook may add
    // components to this object. A component that was not created gets no OnDestroy.
    for (size_t i = 0; i < object.m_components.size(); ++i)
    {
        Component& component = *object.m_components[i];
        if (component.m_created && component.IsAlive())
        {
            component.OnDestroy();
        }
    }
    for (const auto& component : object.m_components)
    {
        // Blanked, not erased: a loop further up the stack may be indexing m_components, and
        // erasing would shift a component past it. Entries in m_toStart are erased outright.
        std::replace(m_components.begin(), m_components.end(), component.get(), static_cast<Component*>(nullptr));
        std::erase(m_toStart, component.get());
        component->EndLife();
    }

    auto& siblings = object.m_transform.SiblingList();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object.m_transform), siblings.end());
    for (Transform* child : object.m_transform.m_children)
    {
        child->m_parent = nullptr;
    }
    object.m_transform.m_children.clear();
    object.m_transform.m_parent = nullptr;
    object.EndLife();

    const auto slot = std::find_if(m_objects.begin(), m_objects.end(),
                                   [&](const auto& owned) { return owned.get() == &object; });
    if (slot != m_objects.end())
    {
        // Moving the owner out leaves an empty slot in m_objects until Compact, which is why
        // searches over that list test for null. The object's memory stays, as one of its own
        // hooks may be what called this.
        m_graveyard.push_back(std::move(*slot));
    }
    // Forgetting a destroyed shelf makes the next call to PrototypeShelf or StagingShelf create a
    // new one.
    if (m_prototypeShelf == &object)
    {
        m_prototypeShelf = nullptr;
    }
    if (m_stagingShelf == &object)
    {
        m_stagingShelf = nullptr;
    }
}

// Follows the same order as for an object: disable, stop routines, OnDestroy, end of life. The
// object stays, and its own component list shrinks at once, while the scene's list keeps a blank
// slot until Compact.
void Scene::DestroyNow(Component& component)
{
    if (!component.IsAlive())
    {
        return;
    }
    component.m_destroying = true;
    RunDisable(component);
    m_routines.StopAllOf(component);
    if (component.m_created)
    {
        component.OnDestroy();
    }
    std::replace(m_components.begin(), m_components.end(), &component, static_cast<Component*>(nullptr));
    std::erase(m_toStart, &component);
    component.EndLife();
    auto& owned = component.m_sceneObject->m_components;
    const auto slot = std::find_if(owned.begin(), owned.end(), [&](const auto& c) { return c.get() == &component; });
    if (slot != owned.end())
    {
        m_graveyard.push_back(std::move(*slot));
        owned.erase(slot);
    }
}

void Scene::UnloadObjects()
{
    const std::vector<Transform*> roots = m_roots;
    for (Transform* root : roots)
    {
        SceneObject& object = root->GetSceneObject();
        // Only the root's flag counts: a surviving root keeps everything below it, and a flag set
        // on a child does not save it from its root's destruction.
        if (object.IsAlive() && !object.m_survivesSceneLoad)
        {
            DestroyNow(object);
        }
    }
}

SceneObject* Scene::FindObject(std::string_view name) const
{
    for (const auto& object : m_objects)
    {
        // Returns the first match in list order. Inactive objects and ones already marked for
        // destruction at the end of the frame cannot be found.
        if (object && object->IsAlive() && object->IsActiveInHierarchy() && !object->m_destroying &&
            object->Name() == name)
        {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<SceneObject*> Scene::RootObjects() const
{
    std::vector<SceneObject*> roots;
    for (Transform* root : m_roots)
    {
        if (&root->GetSceneObject() != m_prototypeShelf && &root->GetSceneObject() != m_stagingShelf)
        {
            roots.push_back(&root->GetSceneObject());
        }
    }
    return roots;
}

int Scene::ObjectCount() const
{
    return static_cast<int>(std::count_if(m_objects.begin(), m_objects.end(), [&](const auto& object) {
        // The prototype shelf is itself marked as a prototype, but the staging shelf is not and
        // needs its own test. Inactive objects count, as do those waiting for the end of the
        // frame.
        return object && object->IsAlive() && !object->IsPrototype() && object.get() != m_stagingShelf;
    }));
}

Transform& Scene::PrototypeShelf()
{
    if (m_prototypeShelf == nullptr)
    {
        // Created inactive, so what is parked below it is not active in the hierarchy and gets no
        // frame hooks. The survive flag set below keeps the shelf through UnloadObjects.
        SceneObject& shelf = CreateObject("Prototypes", nullptr, false);
        shelf.m_isPrototype = true;
        shelf.m_survivesSceneLoad = true;
        m_prototypeShelf = &shelf;
    }
    return m_prototypeShelf->GetTransform();
}

Transform& Scene::StagingShelf()
{
    if (m_stagingShelf == nullptr)
    {
        SceneObject& shelf = CreateObject("Staging", nullptr, false);
        shelf.m_survivesSceneLoad = true;
        m_stagingShelf = &shelf;
    }
    return m_stagingShelf->GetTransform();
}

void Scene::AddSystem(SceneSystem& system)
{
    // A system added twice would otherwise get each of its calls twice per frame.
    if (std::find(m_systems.begin(), m_systems.end(), &system) == m_systems.end())
    {
        m_systems.push_back(&system);
    }
}

void Scene::RemoveSystem(SceneSystem& system)
{
    std::erase(m_systems, &system);
}

void Scene::RegisterComponent(Component& component)
{
    m_components.push_back(&component);
}

void Scene::RunCreate(Component& component)
{
    // The flag and the queue entry come before the hook. SetEnabled called from OnCreate then
    // already takes effect, and if OnCreate destroys the component, DestroyNow finds the entry and
    // removes it from m_toStart.
    component.m_created = true;
    m_toStart.push_back(&component);
    component.OnCreate();
}

void Scene::RunEnable(Component& component)
{
    if (component.m_enableHookActive || !component.IsAlive())
    {
        return;
    }
    // Set before the hook runs, so that a hook which switches the component off again gets its
    // matching OnDisable, and a repeated enable does nothing.
    component.m_enableHookActive = true;
    component.OnEnable();
}

void Scene::RunDisable(Component& component)
{
    if (!component.m_enableHookActive)
    {
        return;
    }
    component.m_enableHookActive = false;
    component.OnDisable();
}

void Scene::StartPending()
{
    // Components created during a start hook wait for the next frame.
    std::vector<Component*> due;
    // Components that are inactive or disabled stay in m_toStart and are looked at again next
    // frame.
    for (Component* component : m_toStart)
    {
        if (component->IsActiveAndEnabled())
        {
            due.push_back(component);
        }
    }
    for (Component* component : due)
    {
        std::erase(m_toStart, component);
    }
    for (Component* component : due)
    {
        // Checked again because an OnStart earlier in this pass may have destroyed the component;
        // its memory is still held by the graveyard.
        if (component->IsActiveAndEnabled() && !component->m_started)
        {
            component->m_started = true;
            component->OnStart();
        }
    }
}

void Scene::ForEachRunnable(void (Component::*hook)())
{
    // Components added during this pass have not started yet, so the count taken now covers every runnable one.
    const size_t count = m_components.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Read afresh on every turn: a hook may have blanked the slot, and a component added by a
        // hook may have moved the list's storage.
        Component* component = m_components[i];
        if (component != nullptr && component->m_started && component->IsActiveAndEnabled())
        {
            (component->*hook)();
        }
    }
}

void Scene::RunPhysicsSteps()
{
    // A frame may contain no step or several. In each one the components act before the systems,
    // so what they change in OnPhysicsStep is in place when the systems step.
    while (m_clock.TakePhysicsStep())
    {
        m_clock.SetInPhysicsStep(true);
        ForEachRunnable(&Component::OnPhysicsStep);
        ForEachSystem([&](SceneSystem& system) { system.PhysicsStep(m_clock.FixedStep()); });
        m_clock.SetInPhysicsStep(false);
    }
}

void Scene::DestroyPending()
{
    // Destroying may queue more (an OnDestroy that destroys another object): keep going until none are left.
    while (!m_pendingDestruction.empty())
    {
        std::vector<Ref<Object>> pending;
        // Takes the batch out first, so hooks can queue more without disturbing the loop below.
        pending.swap(m_pendingDestruction);
        for (const Ref<Object>& ref : pending)
        {
            Object* target = ref.Get();
            // If a parent and its child are both queued, destroying the parent takes the child
            // too, and the child's Ref then reads as none here.
            if (target == nullptr)
            {
                continue;
            }
            if (auto* object = dynamic_cast<SceneObject*>(target); object != nullptr)
            {
                DestroyNow(*object);
            }
            else if (auto* component = dynamic_cast<Component*>(target); component != nullptr)
            {
                DestroyNow(*component);
            }
        }
    }
}

void Scene::Compact()
{
    // Shifts positions and frees memory, so it must not run while a hook loop is still walking
    // these lists.
    std::erase(m_components, static_cast<Component*>(nullptr));
    std::erase_if(m_objects, [](const auto& object) { return object == nullptr; });
    m_graveyard.clear();
}

void Scene::StepFrame(double realSeconds)
{
    // A nested frame would end in Compact and free objects whose hooks are still running in the
    // outer one.
    SCOOPS_ASSERT(!m_inFrame, "StepFrame cannot run inside a frame");
    m_inFrame = true;
    MakeCurrent();

    m_pointers.BeginFrame();           // 1. platform events -> pointer state
    m_clock.BeginFrame(realSeconds);   // 2. clocks
    StartPending();                    // 3. OnStart
    RunPhysicsSteps();                 // 4. physics steps: components, then the systems (physics world, fluid)
    ForEachSystem([](SceneSystem& system) { system.DeliverInput(); }); // 5. input delivery, before any OnFrame
    ForEachRunnable(&Component::OnFrame); // 5. OnFrame
    m_routines.ResumeDue();            // 6. timed routines
    ForEachSystem([&](SceneSystem& system) { system.Animate(m_clock.DeltaTime()); }); // 7. animation
    ForEachRunnable(&Component::OnAfterFrame); // 8. OnAfterFrame
    ForEachSystem([](SceneSystem& system) { system.Render(); }); // 9. render
    DestroyPending(); // 10. end-of-frame destruction

    // Follows DestroyPending, so objects destroyed at the end of this frame are also freed in it.
    Compact();
    m_inFrame = false;
}

void Scene::StepFrames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        StepFrame();
    }
}

void Scene::Pause(bool paused)
{
    ForEachSystem([&](SceneSystem& system) { system.ApplicationPaused(paused); });
    const size_t count = m_components.size();
    for (size_t i = 0; i < count; ++i)
    {
        Component* component = m_components[i];
        // Asks for less than the frame hooks do: disabled components and ones that have not
        // started yet are told about the pause as well.
        if (component != nullptr && component->m_created && !component->m_destroying &&
            component->GetSceneObject().IsActiveInHierarchy())
        {
            component->OnPause(paused);
        }
    }
}

void Scene::Quit()
{
    // Set before the hooks, so it already holds while OnQuit runs. Nothing is destroyed here; that
    // is left to the destructor.
    m_quitting = true;
    const size_t count = m_components.size();
    for (size_t i = 0; i < count; ++i)
    {
        Component* component = m_components[i];
        if (component != nullptr && component->m_created && !component->m_destroying &&
            component->GetSceneObject().IsActiveInHierarchy())
        {
            component->OnQuit();
        }
    }
}

} // namespace Engine
