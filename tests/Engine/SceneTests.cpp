// Scene objects and components: the lifecycle hooks and their order over a few frames, activation, destruction at
// once and at the end of the frame, references reading as none, and templates with their prototypes.
#include "Engine/Animation/AnimationController.h"
#include "Engine/Scene/Resources.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Engine;

// The journal of the running fixture, reached through a global so that components, systems and
// routines can write to it without being handed it. It is null outside a test.
std::vector<std::string>* g_journal = nullptr;

void Note(const std::string& line)
{
    // Hooks heard while no fixture is listening are dropped, such as those run when a fixture's
    // scene is torn down.
    if (g_journal != nullptr)
    {
        g_journal->push_back(line);
    }
}

// Writes every hook it hears into the journal, prefixed with its tag.
class Recorder : public Component
{
public:
    explicit Recorder(std::string tag = "r") : m_tag(std::move(tag)) {}
    void OnCreate() override { Note(m_tag + ".create"); }
    void OnEnable() override { Note(m_tag + ".enable"); }
    void OnDisable() override { Note(m_tag + ".disable"); }
    void OnStart() override { Note(m_tag + ".start"); }
    void OnFrame() override { Note(m_tag + ".frame"); }
    void OnPhysicsStep() override { Note(m_tag + ".physics"); }
    void OnAfterFrame() override { Note(m_tag + ".after"); }
    void OnDestroy() override { Note(m_tag + ".destroy"); }
    void OnPause(bool paused) override { Note(m_tag + (paused ? ".pause" : ".resume")); }
    void OnQuit() override { Note(m_tag + ".quit"); }

private:
    std::string m_tag;
};

// A system that notes the frame steps it joins.
class StepRecorder : public SceneSystem
{
public:
    // The parameter is required by the way the scene builds its systems: System<StepRecorder>() is
    // called without arguments, yet this is the only way to construct one besides copying.
    explicit StepRecorder(Scene& /*scene*/) {}
    void PhysicsStep(float /*fixedStep*/) override { Note("system.physics"); }
    void Animate(float /*deltaTime*/) override { Note("system.animate"); }
    void Render() override { Note("system.render"); }
};

class SceneFixture : public testing::Test
{
protected:
    SceneFixture() { g_journal = &m_journal; }
    // This body runs before the members are destroyed, so hooks called by the scene's own teardown
    // find no journal and write nothing.
    ~SceneFixture() override { g_journal = nullptr; }

    // Empties the journal as it returns it, so each check sees only the lines written since the
    // one before. Calling it without using the result discards setup lines.
    std::vector<std::string> TakeJournal() { return std::exchange(m_journal, {}); }

    std::vector<std::string> m_journal;
    Scene m_scene;
};

Routine NoteEachFrame(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        Note("routine." + std::to_string(i));
        co_await NextFrame();
    }
}

TEST_F(SceneFixture, FrameRunsItsStepsInOrder)
{
    m_scene.System<StepRecorder>();
    SceneObject& object = m_scene.CreateObject("a");
    Recorder& recorder = object.AddComponent<Recorder>("a");
    // Create and enable run inside AddComponent, while the start hook waits for the next frame.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"a.create", "a.enable"}));

    recorder.StartRoutine(NoteEachFrame(3));
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"routine.0"}));

    m_scene.StepFrame();
    // The start hook comes before the first physics step. Routines go on between OnFrame and the
    // animation step, and rendering comes last.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"a.start", "a.physics", "system.physics", "a.frame",
                                                       "routine.1", "system.animate", "a.after", "system.render"}));
    m_scene.StepFrame();
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"a.physics", "system.physics", "a.frame", "routine.2",
                                                       "system.animate", "a.after", "system.render"}));
    m_scene.Destroy(object);
    EXPECT_TRUE(TakeJournal().empty()) << "destruction waits for the end of the frame";
    m_scene.StepFrame();
    // The object hears no physics, frame or after hook in the frame that ends with its
    // destruction; only disable and destroy follow the render step. The routine had three lines to
    // write and wrote the last one in the frame before, so it adds none here.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"system.physics", "system.animate", "system.render",
                                                       "a.disable", "a.destroy"}));
}

// The whole frame over a few frames with a real animation controller: its event fires in the animation step,
// after routines and before OnAfterFrame.
TEST_F(SceneFixture, AnimationEventsFireBetweenRoutinesAndAfterFrame)
{
    class EventHost : public Recorder
    {
    public:
        EventHost() : Recorder("h") {}
        void OnCreate() override
        {
            Recorder::OnCreate();
            // The name has to match the one given to AddEvent below, since the clip knows its
            // target only by that text.
            ExposeMethod("Ping", [] { Note("event.ping"); });
        }
    };
    // Created inactive, so that the host, the clip and the controller are all in place before the
    // create and enable hooks run on SetActive(true).
    SceneObject& object = m_scene.CreateObject("animated", nullptr, false);
    EventHost& host = object.AddComponent<EventHost>();
    // At 1/30 s the clip lasts exactly two frames of 1/60 s, which puts the end of its first pass
    // on a frame boundary.
    auto clip = std::make_shared<AnimationClip>("Wave", 1.0f / 30.0f, true);
    clip->AddEvent(0.0f, "Ping");
    AnimationController& controller = object.AddComponent<AnimationController>();
    controller.AddState({.name = "Wave", .clip = clip});
    object.SetActive(true);
    host.StartRoutine(NoteEachFrame(2));
    // Discards the create and enable lines and "routine.0", which was written at the start. Only
    // "routine.1" is left for the frames below.
    TakeJournal();

    m_scene.StepFrames(3);
    // The clip's passes begin at 0, 1/30, 2/30...: the event at time 0 fires in frame 1 (the state starts) and in
    // frame 2 (whose step ends exactly at 1/30), not in frame 3.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"h.start", "h.physics", "h.frame", "routine.1", "event.ping",
                                                       "h.after", "h.physics", "h.frame", "event.ping", "h.after",
                                                       "h.physics", "h.frame", "h.after"}));
}

TEST_F(SceneFixture, ComponentsCreatedDuringAFrameStartInTheNextOne)
{
    class Spawner : public Component
    {
    public:
        void OnFrame() override
        {
            // Without the flag a further recorder would be added in every frame, and its create
            // and enable lines would spoil the second check.
            if (!m_spawned)
            {
                m_spawned = true;
                GetSceneObject().AddComponent<Recorder>("late");
            }
        }
        bool m_spawned = false;
    };
    m_scene.CreateObject("spawner").AddComponent<Spawner>();
    m_scene.StepFrame(); // Spawner starts and adds "late"
    // The newcomer is created and enabled at once, but it joins neither the rest of this frame,
    // not even OnAfterFrame, nor gets its start hook before the next one.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"late.create", "late.enable"}));
    m_scene.StepFrame();
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"late.start", "late.physics", "late.frame", "late.after"}));
}

TEST_F(SceneFixture, InactiveObjectsCreateTheirComponentsWhenFirstActivated)
{
    SceneObject& parent = m_scene.CreateObject("parent", nullptr, false);
    SceneObject& child = m_scene.CreateObject("child", &parent.GetTransform());
    child.AddComponent<Recorder>("c");
    EXPECT_TRUE(TakeJournal().empty());
    // The child's own switch is on, but hooks follow the state of the whole chain of parents, so
    // the inactive parent holds back even its create hook.
    EXPECT_TRUE(child.IsActiveSelf());
    EXPECT_FALSE(child.IsActiveInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"c.create", "c.enable"}));
    parent.SetActive(false);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"c.disable"}));
    m_scene.StepFrame();
    EXPECT_TRUE(TakeJournal().empty()) << "inactive objects run no hooks";
    parent.SetActive(true);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"c.enable"})) << "created only once";
}

TEST_F(SceneFixture, DisabledComponentIsCreatedButSkipsFrames)
{
    SceneObject& object = m_scene.CreateObject("o", nullptr, false);
    Recorder& recorder = object.AddComponent<Recorder>("d");
    // Creation depends on the object being active, while enable, start and the frame hooks also
    // need the component to be enabled. Switching it off before the first activation shows the two
    // apart.
    recorder.SetEnabled(false);
    object.SetActive(true);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"d.create"}));
    m_scene.StepFrame();
    EXPECT_TRUE(TakeJournal().empty());
    recorder.SetEnabled(true);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"d.enable"}));
    m_scene.StepFrame();
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"d.start", "d.physics", "d.frame", "d.after"}));
}

TEST_F(SceneFixture, DestroyingNowRunsChildrenFirstAndRefsReadNone)
{
    SceneObject& parent = m_scene.CreateObject("parent");
    parent.AddComponent<Recorder>("p");
    SceneObject& child = m_scene.CreateObject("child", &parent.GetTransform());
    Recorder& childRecorder = child.AddComponent<Recorder>("c");
    TakeJournal();

    Ref<SceneObject> parentRef = &parent;
    // This reference points at a component of the child, to show that destroying the parent also
    // reaches what hangs below it.
    Ref<Recorder> childRef = &childRecorder;
    m_scene.Destroy(parent, Destruction::Now);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"c.disable", "c.destroy", "p.disable", "p.destroy"}));
    EXPECT_TRUE(parentRef.IsNone());
    EXPECT_TRUE(parentRef.IsMissing());
    EXPECT_TRUE(childRef.IsMissing());
    // Going through a reference whose target was destroyed throws instead of touching the old
    // component.
    EXPECT_THROW(childRef->IsEnabled(), NullReferenceError);
    EXPECT_EQ(m_scene.FindObject("child"), nullptr);
    EXPECT_FALSE(Ref<Recorder>().IsMissing()) << "a reference never set is none, not missing";
}

TEST_F(SceneFixture, ObjectDestroyedDuringAFrameRunsNoFurtherHooks)
{
    class Killer : public Component
    {
    public:
        Ref<SceneObject> m_victim;
        void OnFrame() override
        {
            // The reference reads as false both before a victim is set and once the victim has
            // been destroyed, so Destroy is not called again.
            if (m_victim)
            {
                GetScene().Destroy(*m_victim);
            }
        }
    };
    // Created before the victim so that its OnFrame comes first; the expected journal rests on
    // that order.
    Killer& killer = m_scene.CreateObject("killer").AddComponent<Killer>();
    SceneObject& victim = m_scene.CreateObject("victim");
    victim.AddComponent<Recorder>("v");
    m_scene.CreateObject("victim child", &victim.GetTransform()).AddComponent<Recorder>("vc");
    // Gets the start hooks out of the way while no victim is set yet.
    m_scene.StepFrame();
    TakeJournal();
    killer.m_victim = &victim;
    Ref<SceneObject> victimRef = &victim;
    m_scene.StepFrame(); // the killer's OnFrame runs before the victim's, which then must not run
    const auto journal = TakeJournal();
    // Physics runs before OnFrame, so both physics lines are written before the killer acts. From
    // then on neither victim hears OnFrame or OnAfterFrame, and the removal at the end of the
    // frame takes the child first.
    EXPECT_EQ(journal, (std::vector<std::string>{"v.physics", "vc.physics", "vc.disable", "vc.destroy", "v.disable",
                                                 "v.destroy"}));
    EXPECT_TRUE(victimRef.IsMissing());
}

TEST_F(SceneFixture, ComponentDestroyingItsOwnObjectAtOnceIsSafe)
{
    class SelfDestroyer : public Component
    {
    public:
        void OnFrame() override
        {
            GetScene().Destroy(GetSceneObject(), Destruction::Now);
            // The component is asked about itself after its destruction, while its own hook is
            // still running. Its memory therefore has to last until the hook returns, even though
            // it already counts as gone.
            Note(IsAlive() ? "alive" : "gone");
        }
    };
    m_scene.CreateObject("self").AddComponent<SelfDestroyer>();
    m_scene.StepFrame();
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"gone"}));
    EXPECT_EQ(m_scene.ObjectCount(), 0);
}

TEST_F(SceneFixture, PauseAndQuitReachEveryComponentOfActiveObjects)
{
    m_scene.CreateObject("a").AddComponent<Recorder>("a");
    // The inactive object's recorder has not been created yet, and it must not hear pause, resume
    // or quit either.
    m_scene.CreateObject("b", nullptr, false).AddComponent<Recorder>("b");
    TakeJournal();
    m_scene.Pause(true);
    m_scene.Pause(false);
    m_scene.Quit();
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"a.pause", "a.resume", "a.quit"}));
    EXPECT_TRUE(m_scene.IsQuitting());
}

TEST_F(SceneFixture, UnloadingKeepsObjectsThatSurviveSceneLoads)
{
    SceneObject& keeper = m_scene.CreateObject("keeper");
    // Only the child is marked, yet the parent is expected to stay as well, so the mark on a child
    // protects the object it hangs from.
    m_scene.CreateObject("keeper child", &keeper.GetTransform()).SetSurvivesSceneLoad(true);
    m_scene.CreateObject("temporary");
    m_scene.UnloadObjects();
    EXPECT_NE(m_scene.FindObject("keeper"), nullptr);
    EXPECT_NE(m_scene.FindObject("keeper child"), nullptr);
    EXPECT_EQ(m_scene.FindObject("temporary"), nullptr);
}

TEST_F(SceneFixture, FindComponentSkipsInactiveDisabledAndPrototypes)
{
    class Marker : public Component
    {
    };
    m_scene.CreateObject("inactive", nullptr, false).AddComponent<Marker>();
    Marker& disabled = m_scene.CreateObject("disabled").AddComponent<Marker>();
    disabled.SetEnabled(false);
    const Template marked("marked", [](SceneObject& root) { root.AddComponent<Marker>(); });
    // Asking for a prototype component makes the template build its prototype, so a third Marker
    // exists when the searches below run.
    EXPECT_NE(marked.PrototypeComponent<Marker>(), nullptr);
    // One candidate is on an inactive object, one is disabled and one belongs to a prototype, so
    // nothing is found.
    EXPECT_EQ(m_scene.FindComponent<Marker>(), nullptr);
    EXPECT_EQ(m_scene.FindComponents<Marker>(true).size(), 2u) << "inactive ones count, prototypes never";
    Marker& active = m_scene.CreateObject("active").AddComponent<Marker>();
    EXPECT_EQ(m_scene.FindComponent<Marker>(), &active);
}

TEST_F(SceneFixture, TemplateBuildsTheWholeHierarchyBeforeAnyCreateHook)
{
    class FindsChild : public Component
    {
    public:
        void OnCreate() override { Note(GetTransform().Find("child") != nullptr ? "child found" : "no child"); }
    };
    int builds = 0;
    // The recipe adds FindsChild before the child exists. If the create hook ran as soon as the
    // component was added, the journal would say "no child"; it says "child found" only when hooks
    // wait until the recipe has finished.
    const Template recipe("thing", [&](SceneObject& root) {
        ++builds;
        root.AddComponent<FindsChild>();
        root.GetScene().CreateObject("child", &root.GetTransform()).AddComponent<Recorder>("child");
    });

    SceneObject& prototype = recipe.Prototype();
    EXPECT_FALSE(prototype.IsActiveInHierarchy());
    EXPECT_TRUE(TakeJournal().empty()) << "prototypes never run hooks";
    EXPECT_EQ(&recipe.Prototype(), &prototype) << "built once";

    SceneObject& parent = m_scene.CreateObject("parent");
    parent.GetTransform().SetLocalPosition({5, 0, 0});
    SceneObject& instance = recipe.Instantiate(&parent.GetTransform());
    // The root's hook runs before the child's. The prototype built earlier adds no lines of its
    // own.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"child found", "child.create", "child.enable"}));
    EXPECT_EQ(instance.Name(), "thing");
    EXPECT_EQ(instance.GetTransform().Parent(), &parent.GetTransform());
    // The recipe leaves the root at its default local position, so under a parent at (5, 0, 0) it
    // ends up at (5, 0, 0) in the world.
    EXPECT_EQ(instance.GetTransform().Position(), Vector3(5, 0, 0)) << "local pose kept under the parent";
    // The recipe ran once for the prototype and once for the instance, so an instance is built
    // afresh and not copied from the prototype.
    EXPECT_EQ(builds, 2);
}

TEST_F(SceneFixture, TemplateRootLeftInactiveStaysInactive)
{
    const Template hidden("hidden", [](SceneObject& root) {
        root.AddComponent<Recorder>("h");
        // Instantiate has to respect this choice and not switch the finished root on, or the
        // create and enable hooks would run before the caller asks for them.
        root.SetActive(false);
    });
    SceneObject& instance = hidden.Instantiate(m_scene);
    EXPECT_FALSE(instance.IsActiveSelf());
    EXPECT_TRUE(TakeJournal().empty());
    instance.SetActive(true);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"h.create", "h.enable"}));
}

TEST_F(SceneFixture, ResourcesMapPathsToTemplates)
{
    Resources::Register("Prefabs/Screens/Thing", [](SceneObject& root) { root.AddComponent<Recorder>("t"); });
    const Template* loaded = Resources::Load("Prefabs/Screens/Thing");
    ASSERT_NE(loaded, nullptr);
    // The template is named after the last part of its path.
    EXPECT_EQ(loaded->Name(), "Thing");
    EXPECT_EQ(Resources::Load("NONE"), nullptr);
    // An unknown path gives null from Load, but an exception from LoadChecked, for callers that
    // cannot go on without the template.
    EXPECT_THROW((void)Resources::LoadChecked("NONE"), NullReferenceError);
    // The registrations are reached without a scene and outlast the fixture, so clearing them also
    // keeps this entry out of later tests in the same process.
    Resources::Clear();
    EXPECT_EQ(Resources::Load("Prefabs/Screens/Thing"), nullptr);
}

} // namespace
