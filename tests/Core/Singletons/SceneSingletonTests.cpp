// Scene singletons: found or created on first use, initialised once per class whichever comes first, duplicates
// removed, replacements after destruction not initialised again, nothing created while quitting.
#include "Core/Singletons/RoutineHelper.h"
#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Scene/Template.h"

#include <gtest/gtest.h>

namespace
{
using namespace Engine;

// Counts its initialisations, while m_value tells a component placed by a test from one that
// Instance() made itself, where it stays 0.
class Counter : public VLCore::SceneSingleton<Counter>
{
public:
    // Static, so the count goes on across a destroyed instance and its replacement.
    static inline int s_inits = 0;
    int m_value = 0;

protected:
    void Init() override { ++s_inits; }
};

// Asks for Counter::Instance() in its own creation step, before Counter's object has run its own.
class AsksEarly : public Component
{
public:
    Counter* m_seen = nullptr;
    void OnCreate() override { m_seen = Counter::Instance(); }
};

class SingletonFixture : public testing::Test
{
protected:
    SingletonFixture()
    {
        // The registry's state outlasts a single scene, so a test would otherwise begin with what
        // the previous one left. s_inits belongs to Counter and needs its own reset.
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        Counter::s_inits = 0;
    }
    // A destructor's body runs before the members are destroyed, so the registry is reset while
    // m_scene and its objects still exist.
    ~SingletonFixture() override { VLCore::SceneSingletonRegistry::ResetAllForTests(); }
    Scene m_scene;
};

TEST_F(SingletonFixture, InstanceCreatesATemporaryObjectWhenTheSceneHasNone)
{
    Counter* counter = Counter::Instance();
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(Counter::isTemporaryInstance());
    // The name is the full type name, so renaming Counter or moving it to another namespace
    // changes this text.
    EXPECT_EQ(counter->GetSceneObject().Name(), "(anonymous namespace)::Counter");
    EXPECT_TRUE(counter->GetSceneObject().SurvivesSceneLoad());
    EXPECT_EQ(Counter::Instance(), counter);
    EXPECT_EQ(Counter::s_inits, 1);
}

TEST_F(SingletonFixture, SecondComponentIsRemovedAtItsCreationAndInitRunsOnce)
{
    Counter& first = m_scene.CreateObject("first").AddComponent<Counter>();
    SceneObject& secondObject = m_scene.CreateObject("second");
    // The returned reference is deliberately not kept: the component is already gone when the next
    // line runs, without a frame step.
    secondObject.AddComponent<Counter>();
    EXPECT_EQ(Counter::Instance(), &first);
    EXPECT_EQ(secondObject.GetComponent<Counter>(), nullptr) << "only the component goes";
    EXPECT_TRUE(secondObject.IsAlive());
    EXPECT_EQ(Counter::s_inits, 1);
    EXPECT_FALSE(Counter::isTemporaryInstance());
}

TEST_F(SingletonFixture, InstanceBeforeTheObjectsOwnCreationStepFindsItAlreadyInitialised)
{
    // The asking component is added first, so its creation step comes before Counter's. If the
    // search missed the component under "manager", Instance() would make a temporary one and
    // m_seen would show 0 instead of 7.
    const Template scene("level", [](SceneObject& root) {
        root.AddComponent<AsksEarly>();
        root.GetScene().CreateObject("manager", &root.GetTransform()).AddComponent<Counter>().m_value = 7;
    });
    SceneObject& built = scene.Instantiate(m_scene);
    const AsksEarly* asker = built.GetComponent<AsksEarly>();
    ASSERT_NE(asker->m_seen, nullptr);
    EXPECT_EQ(asker->m_seen->m_value, 7) << "the scene's own component, found by the search";
    EXPECT_FALSE(Counter::isTemporaryInstance());
    EXPECT_EQ(Counter::s_inits, 1) << "its later creation step does not run Init again";
    EXPECT_EQ(Counter::Instance(), asker->m_seen);
}

TEST_F(SingletonFixture, ReplacementAfterDestructionIsNotInitialisedAgain)
{
    Counter* original = Counter::Instance();
    // Destroyed at once, so the slot is free before the replacement is added; otherwise the
    // replacement would be removed as a duplicate.
    m_scene.Destroy(original->GetSceneObject(), Destruction::Now);
    SceneObject& next = m_scene.CreateObject("next");
    Counter& replacement = next.AddComponent<Counter>();
    EXPECT_EQ(Counter::Instance(), &replacement);
    EXPECT_EQ(Counter::s_inits, 1);
    EXPECT_FALSE(next.SurvivesSceneLoad()) << "only the first initialisation marks the object";
}

TEST_F(SingletonFixture, NothingIsCreatedWhileQuitting)
{
    Counter* counter = Counter::Instance();
    m_scene.Quit();
    EXPECT_EQ(Counter::Instance(), counter) << "a registered instance is still returned";
    // With the registered instance gone, Instance() would normally create another, so this is the
    // case where quitting makes a difference.
    m_scene.Destroy(counter->GetSceneObject(), Destruction::Now);
    // Counted after the destruction, so that the comparison shows the effect of the Instance()
    // call alone.
    const int objects = m_scene.ObjectCount();
    EXPECT_EQ(Counter::Instance(), nullptr);
    EXPECT_EQ(m_scene.ObjectCount(), objects);
}

TEST_F(SingletonFixture, RoutineHelperRunsRoutinesForCodeThatIsNoComponent)
{
    int steps = 0;
    // The coroutine reaches steps through this closure, so the closure must live until the routine
    // ends. Keeping it in a named variable ensures that; a temporary one would be gone at the
    // first resumption.
    auto routine = [&]() -> Routine {
        ++steps;
        co_await NextFrame();
        ++steps;
    };
    const RoutineHandle handle = VLCore::RoutineHelper::Instance()->Run(routine());
    m_scene.UnloadObjects(); // its object survives scene loads, and so do its routines
    m_scene.StepFrame();
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(m_scene.GetRoutines().IsRunning(handle));
}

} // namespace
