// The scoop controller through the real component in a headless scene, driven by pointer 0 as a finger drives it:
// the hold before the cut, the block count, the movement and its bounds, the heading, the cutting-time budget, the
// continue event, the ring and the vibration. The scene has the real surface, depth map, ball, camera rig and game
// manager; the scoop's and the rig's states only log that they were played.
#include "Core/SaveData/Cantrel.h"
#include "Core/SaveData/HapticsService.h"
#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Base/Log.h"
#include "Engine/Base/Random.h"
#include "Engine/Platform/DeviceFacts.h"
#include "Engine/Platform/HapticType.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/Template.h"
#include "Game/Camera/CameraController.h"
#include "Game/Flow/GameManager.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Scoop/ScoopController.h"
#include "Game/Scooping/DepthMap.h"
#include "Game/Scooping/IceCreamBall.h"
#include "Game/Scooping/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace Engine;

// Records which states the controllers on its object started, through an event at the start of each clip.
class StateLog : public Component
{
public:
    // Exposes one method per state, named "Log" plus the state, which is the name the clip's event
    // calls. The lambda copies the state name, because the loop's reference is gone by the time a
    // clip plays, but holds the log by reference, so the log must still exist whenever a frame can
    // fire an event.
    explicit StateLog(std::vector<std::string>& log, const std::vector<std::string>& states)
    {
        for (const std::string& state : states)
        {
            ExposeMethod("Log" + state, [&log, state] { log.push_back(state); });
        }
    }
};

// Gives the object an animation controller and a matching StateLog. The same state list feeds
// both, so a clip's event name and the exposed method's name cannot drift apart.
void AddLoggedStates(SceneObject& object, const std::vector<std::string>& states, std::vector<std::string>& log)
{
    auto& controller = object.AddComponent<AnimationController>();
    for (const std::string& state : states)
    {
        auto clip = std::make_shared<AnimationClip>(state, 0.1f);
        // At time 0 the event marks the start of the clip, so the log keeps the order in which
        // states began, whatever becomes of the clip afterwards.
        clip->AddEvent(0.0f, "Log" + state);
        controller.AddState({.name = state, .clip = clip});
    }
    controller.SetDefaultState("");
    object.AddComponent<StateLog>(log, states);
}

// Says it is supported and enabled, so a caller that asks first is not turned away. It records
// single triggers and drops bursts, so the pulse counts in the tests are counts of Trigger calls.
class RecordingHaptics final : public VLCore::HapticsService
{
public:
    void Trigger(int hapticType) override { triggered.push_back(hapticType); }
    void TriggerBurst(int, float, int, bool) override {}
    bool GetSupported() const override { return true; }
    bool GetEnabled() const override { return true; }
    void SetEnabled(bool) override {}
    std::vector<int> triggered;
};

// The length of one stepped frame as the tests reckon it. Frame counts, speeds per frame and the
// ring's turn are all worked out from it.
constexpr float DT = 1.0f / 60.0f;
// The tub's centre and size: the scoop keeps to UV 0.06 .. 0.94, x -3.4 .. 5.4 and z -1.4 .. 7.4.
const Vector3 TUB{1.0f, 2.0f, 3.0f};
constexpr float TUB_SIZE = 10.0f;
const Vector3 LO{-3.4f, 0.0f, -1.4f};
const Vector3 HI{5.4f, 0.0f, 7.4f};
// 540 pixels across the screen: with a sensitivity of 100, 5.4 pixels of finger move the scoop one unit.
constexpr float PIXELS_PER_UNIT = 5.4f;
// Half of the 540 pixels across. The tests measure movement from where the finger was pressed, so
// the starting place itself does not enter their sums.
const Vector2 FINGER{270.0f, 480.0f};

// A speed and an acceleration so large that the node follows the finger exactly.
ScoopController::Settings Immediate()
{
    // The delay of 0.5 s is 30 frames. Sensitivity is left at its default, which the
    // PIXELS_PER_UNIT arithmetic takes to be 100; a changed default would shift the expected
    // positions.
    return {.maxNozzleSpeed = 1e6f, .maxNozzleAcceleration = 1e9f, .delayBeforeDraw = 0.5f};
}

// Holds one scene and its finger for one test. Build is separate from the constructor so that a
// test can pick its settings and set device facts first; until it has run, the object and
// component pointers are null and the helpers that use them must not be called.
class ScoopFixture : public testing::Test
{
protected:
    // m_scene is constructed before this body runs but has no objects yet, so the singletons are
    // reset and the services put in place before Build creates the first component.
    ScoopFixture()
    {
        Log::SetEchoToStandardError(false);
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        VLCore::Cantrel::InitialiseCoreCantrel(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        VLCore::Cantrel::InitialiseHapticsCantrel(&m_haptics);
        DeviceFacts::ClearOverrides();
        GameplayEvents::ShowContinue.Subscribe(BasicDelegate::FromFunction(this, [this] { ++m_showContinueEvents; }));
    }
    ~ScoopFixture() override
    {
        // The event is static and outlives the fixture, while the subscribed lambda holds this.
        // Left subscribed, it would count into a destroyed object during a later test.
        GameplayEvents::ShowContinue.Unsubscribe(BasicDelegate::FromFunction(this, {}));
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        // The services were given the address of m_haptics. A destructor's body runs before the
        // members are destroyed, so the shutdown comes while that address is still valid.
        VLCore::Cantrel::Shutdown();
        // Device facts are global; without this, the Android and memory values of one haptics case
        // would carry over into the next test in the process.
        DeviceFacts::ClearOverrides();
        Log::SetEchoToStandardError(true);
    }

    // The scene, started and free to scoop (StartScooping sent).
    void Build(ScoopController::Settings settings = Immediate())
    {
        // Builds from the tub upwards: surface, camera rig, scoop, ball and ring come first,
        // because the controller's settings need pointers to them. The first frame and the start
        // event come last.
        SceneObject& tub = m_scene.CreateObject("Tub");
        tub.GetTransform().SetPosition(TUB);
        Surface& surface = m_scene.CreateObject("Surface").AddComponent<Surface>();
        surface.m_surfaceTemplate =
            std::make_shared<Template>("SurfaceObject", [](SceneObject& root) { root.AddComponent<MeshRenderer>(); });
        // Hanging the surface on the tub centres it at TUB, the point from which LO and HI are
        // worked out.
        surface.m_surfaceParent = &tub;
        surface.m_meshSize = {TUB_SIZE, TUB_SIZE};
        surface.m_meshDimensions = {20, 20};
        surface.m_holeCrossSection = Curve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
        surface.CreateNewSurface();

        SceneObject& rig = m_scene.CreateObject("Camera Rig");
        AddLoggedStates(rig, {"MoveIn", "MoveOut"}, m_rigStates);
        Camera& camera = m_scene.CreateObject("Camera", &rig.GetTransform()).AddComponent<Camera>();
        m_camera = &rig.AddComponent<CameraController>(CameraController::Settings{.camera = &camera});

        SceneObject& origin = m_scene.CreateObject("Scoop Origin");
        // The node starts over the tub's middle, so it has 4.4 units to go to the border in each
        // of the four directions.
        origin.GetTransform().SetPosition(TUB + Vector3(0.0f, 0.06f, 0.0f));
        m_node = &m_scene.CreateObject("Scoop", &origin.GetTransform());
        SceneObject& model = m_scene.CreateObject("Scoop Model", &m_node->GetTransform());
        AddLoggedStates(model, {"MoveUp", "MoveDown"}, m_scoopStates);
        m_ball = &m_scene.CreateObject("Ball", &m_node->GetTransform()).AddComponent<IceCreamBall>();
        m_ball->m_distanceBetweenUVSamples = 0.1f;
        m_ball->m_rayCastersRadius = 0.5f;
        m_ball->m_ballGrowthRate = 0.25f;

        m_reticule = &m_scene.CreateObject("Reticule");
        m_ring = &m_scene.CreateObject("Ring", &m_reticule->GetTransform());
        // The ring starts with alpha 0 and three different colour channels, so a later test can
        // tell that the alpha was written and that red, green and blue were neither lost nor
        // swapped.
        m_ring->AddComponent<SpriteRenderer>().SetColour({1.0f, 0.5f, 0.25f, 0.0f});

        // The caller's settings carry the tuning values; the references to scene objects are
        // filled in here on the local copy, overwriting whatever was passed for them.
        settings.cameraController = m_camera;
        settings.reticule = m_reticule;
        settings.reticuleShrinkRing = m_ring;
        settings.horizontalMovementNode = m_node;
        // Found on the model, so AddLoggedStates must have run on it before this line.
        settings.animator = model.GetComponent<AnimationController>();
        settings.shrinkRingOpacityCurve = Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        settings.iceCreamBall = m_ball;
        m_controller = &origin.AddComponent<ScoopController>(settings);
        m_home = m_node->GetTransform().Position();

        m_scene.StepFrame(); // every component starts; Reset blocks the scoop
        // Must follow the first frame. Reset leaves one block on the scoop, so an event sent
        // earlier would be undone when the controller starts, and the finger would move nothing.
        GameplayEvents::SendStartScoopingEvent();
    }

    // Queues the press, which takes effect in the next stepped frame. The place is remembered so
    // that MoveBy can work with offsets and Release can lift the finger where it last was.
    void Press(Vector2 at = FINGER)
    {
        m_finger = at;
        m_scene.GetPointers().QueuePress(0, at);
    }
    // Adds up without clamping, so a drag may run far past the edge of the screen; the border
    // tests use this to push the scoop against its bounds.
    void MoveBy(Vector2 pixels)
    {
        m_finger += pixels;
        m_scene.GetPointers().QueueMove(0, m_finger);
    }
    void Release() { m_scene.GetPointers().QueueRelease(0, m_finger); }
    void Frames(int count) { m_scene.StepFrames(count); }
    // A press, held still until the scoop has gone down and the cut has begun.
    void PressAndCut()
    {
        Press();
        // For a delay of 0.5 s this is 30 + 1 = 31 frames: the hold itself and one more for the
        // cut to begin. The delay is read from the controller, so tests with other settings can
        // use this too.
        Frames(FramesFor(m_controller->DelayBeforeDraw()) + 1);
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // and its own checks may fail as well.
        ASSERT_TRUE(m_controller->IsDrawing());
    }
    // Rounds up to whole frames. The small subtraction absorbs float error: 0.5 / DT may come out
    // a hair over 30, which would otherwise round up to 31.
    static int FramesFor(float seconds) { return static_cast<int>(std::ceil(seconds / DT - 1e-3f)); }
    int Count(const std::vector<std::string>& log, const std::string& state) const
    {
        return static_cast<int>(std::count(log.begin(), log.end(), state));
    }
    Vector3 NodePosition() const { return m_node->GetTransform().Position(); }

    Scene m_scene;
    RecordingHaptics m_haptics;
    std::vector<std::string> m_rigStates;
    std::vector<std::string> m_scoopStates;
    // These pointers are borrowed: the scene owns the objects and components, and Build fills them
    // in.
    CameraController* m_camera = nullptr;
    SceneObject* m_node = nullptr;
    IceCreamBall* m_ball = nullptr;
    SceneObject* m_reticule = nullptr;
    SceneObject* m_ring = nullptr;
    ScoopController* m_controller = nullptr;
    Vector3 m_home{0.0f};
    Vector2 m_finger = FINGER;
    // Counts over the whole test. Neither the controller's Reset nor a new cut clears it, which is
    // what lets a test prove that the event came once.
    int m_showContinueEvents = 0;
};

// --- The hold before the cut -------------------------------------------------------------------------------------

struct ShortTouchCase
{
    // Becomes the last part of the test's name, so it must be unique in its suite and hold no
    // spaces.
    const char* name;
    float holdShare; // of the hold delay
    // Whether the hold is long enough for the scoop to go down, and so to come up again on
    // release.
    bool lowers;
};

class ShortTouch : public ScoopFixture, public testing::WithParamInterface<ShortTouchCase>
{
};

TEST_P(ShortTouch, NeverCutsAndLowersOnlyPastThreeQuarters)
{
    Build();
    Press();
    // The 0.5 is the delay from Immediate. Cut down to whole frames, a share of 0.67 gives 20 and
    // 0.95 gives 28, on either side of the three-quarter mark at 22.5 frames.
    const int frames = static_cast<int>(GetParam().holdShare * 0.5f / DT);
    bool everScooping = false;
    for (int i = 0; i < frames; ++i)
    {
        Frames(1);
        // Looked at after every frame, since a cut that began and ended during the hold would
        // leave no sign in a single check at the end.
        everScooping = everScooping || m_ball->IsScooping() || m_controller->IsDrawing();
    }
    Release();
    Frames(3);
    EXPECT_FALSE(everScooping);
    EXPECT_EQ(m_controller->DrawingTimer(), 0.0f);
    // A scoop that went down must come back up, while one that stayed up must not play MoveUp
    // either: the whole log is compared, so a stray state fails the test.
    const std::vector<std::string> expected =
        GetParam().lowers ? std::vector<std::string>{"MoveDown", "MoveUp"} : std::vector<std::string>{};
    EXPECT_EQ(m_scoopStates, expected);
    EXPECT_TRUE(m_rigStates.empty()) << "a touch that never cut does not zoom the camera";
}

INSTANTIATE_TEST_SUITE_P(ScoopController, ShortTouch,
                         testing::Values(ShortTouchCase{"Half", 0.5f, false}, ShortTouchCase{"TwoThirds", 0.67f, false},
                                         ShortTouchCase{"FourFifths", 0.8f, true},
                                         ShortTouchCase{"AlmostAll", 0.95f, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ScoopFixture, HoldingPastTheDelayCutsUntilTheFingerLifts)
{
    Build();
    Press();
    // 29 of the 30 frames: past three quarters of the hold, one frame short of its end. The two
    // frames after the checks bring it to 31, as in PressAndCut.
    Frames(FramesFor(0.5f) - 1);
    EXPECT_FALSE(m_controller->IsDrawing());
    EXPECT_EQ(m_scoopStates, std::vector<std::string>{"MoveDown"}) << "lowered at three quarters of the hold";
    Frames(2);
    EXPECT_TRUE(m_controller->IsDrawing());
    EXPECT_TRUE(m_ball->IsScooping());
    EXPECT_EQ(m_controller->ReticuleSize(), 1.0f);
    EXPECT_EQ(m_rigStates, std::vector<std::string>{"MoveIn"});
    EXPECT_EQ(m_scoopStates, std::vector<std::string>{"MoveDown"}) << "lowered once, not every frame";

    Release();
    Frames(1);
    EXPECT_FALSE(m_controller->IsDrawing());
    EXPECT_FALSE(m_ball->IsScooping());
    EXPECT_EQ(m_rigStates, (std::vector<std::string>{"MoveIn", "MoveOut"}));
    EXPECT_EQ(m_scoopStates, (std::vector<std::string>{"MoveDown", "MoveUp"}));
}

TEST_F(ScoopFixture, StandingStillWhileCuttingDigsNothing)
{
    Build();
    PressAndCut();
    Frames(120);
    EXPECT_TRUE(m_ball->IsScooping());
    EXPECT_EQ(NodePosition(), m_home);
    EXPECT_EQ(m_ball->DistanceTravelled(), 0.0f);
    // Digging goes by distance travelled, not by time, so two seconds of cutting on one spot must
    // leave no cell at 1.
    const std::vector<float>& cells = DepthMap::Instance()->DepthArray();
    EXPECT_EQ(std::count(cells.begin(), cells.end(), 1.0f), 0) << "the cells under the ball stay whole";
}

// --- Blocks ------------------------------------------------------------------------------------------------------

TEST_F(ScoopFixture, OneStartScoopingFreesTheScoopWhateverPiledUp)
{
    Build();
    EXPECT_EQ(m_controller->ScoopBlockerCount(), 0);
    GameplayEvents::SendStartToppingsEvent();
    GameplayEvents::SendStartToppingsEvent();
    // Repeated events stack: each StartToppings adds a block, even if one is already there.
    // StartScooping then sets the count to zero instead of taking one away.
    EXPECT_EQ(m_controller->ScoopBlockerCount(), 2);
    GameplayEvents::SendStartScoopingEvent();
    EXPECT_EQ(m_controller->ScoopBlockerCount(), 0);
    GameplayEvents::SendPlaceScoopEvent();
    GameplayEvents::SendPlaceScoopEvent();
    m_controller->SetCanScoop(false);
    EXPECT_EQ(m_controller->ScoopBlockerCount(), 3);
    m_controller->SetCanScoop(true);
    // SetCanScoop(true) takes back a single block, 3 to 2, unlike the StartScooping event below,
    // which clears what is left.
    EXPECT_EQ(m_controller->ScoopBlockerCount(), 2);
    GameplayEvents::SendStartScoopingEvent();
    EXPECT_EQ(m_controller->ScoopBlockerCount(), 0);
    m_controller->Reset();
    EXPECT_EQ(m_controller->ScoopBlockerCount(), 1) << "a reset leaves the scoop blocked";
}

TEST_F(ScoopFixture, ABlockWhileCuttingLiftsTheScoopAndZoomsOut)
{
    Build();
    PressAndCut();
    // The event is handled during the call, so the scoop is already up before the next frame; the
    // end of the cut and the camera's zoom out are checked one frame later.
    GameplayEvents::SendStartToppingsEvent();
    EXPECT_TRUE(!m_controller->IsScoopDown()) << "StartToppings lifts the scoop at once";
    Frames(1);
    EXPECT_EQ(m_scoopStates, (std::vector<std::string>{"MoveDown", "MoveUp"}));
    EXPECT_FALSE(m_controller->IsDrawing());
    EXPECT_EQ(m_rigStates, (std::vector<std::string>{"MoveIn", "MoveOut"}));
    EXPECT_EQ(Count(m_scoopStates, "MoveUp"), 1);
    // The finger is still down, and 50 pixels would be worth about 9 units, enough to reach the
    // border if the block did not hold the node.
    MoveBy({50.0f, 0.0f});
    Frames(5);
    EXPECT_EQ(NodePosition(), m_home) << "a blocked scoop does not move";
}

TEST_F(ScoopFixture, StartScoopingWithAFingerDownTracksFromThatFrame)
{
    Build();
    // Brings back the block that Build's start event removed, so the press below lands on a
    // blocked scoop.
    m_controller->Reset();
    Frames(1);
    Press();
    Frames(2);
    MoveBy({100.0f, 40.0f}); // while blocked: not the scoop's business
    Frames(2);
    EXPECT_EQ(NodePosition(), m_home);
    GameplayEvents::SendStartScoopingEvent();
    Frames(1);
    EXPECT_EQ(NodePosition(), m_home) << "the first free frame takes the finger where it is as its reference";
    EXPECT_TRUE(m_controller->IsTouching());
    // Counted from the new reference. Had the 100 pixels moved under the block been kept, the node
    // would have jumped some 18 units towards the border instead of moving 2.
    MoveBy({2.0f * PIXELS_PER_UNIT, 0.0f});
    Frames(1);
    EXPECT_NEAR(NodePosition().x, m_home.x + 2.0f, 1e-3f);
    EXPECT_NEAR(NodePosition().z, m_home.z, 1e-4f);
}

// --- Movement and its bounds -------------------------------------------------------------------------------------

TEST_F(ScoopFixture, TheNodeFollowsTheFingerInScreenWidths)
{
    Build();
    Press();
    // This frame takes the pressed point as the reference, so the whole of the next move counts as
    // travel.
    Frames(1);
    // 10.8 pixels right and 5.4 up: two units along world x and one along world z, whatever the screen's height.
    MoveBy({2.0f * PIXELS_PER_UNIT, PIXELS_PER_UNIT});
    Frames(1);
    // Both axes are divided by the screen's width: 10.8 / 540 × 100 = 2 and 5.4 / 540 × 100 = 1.
    // Dividing the upward part by a height of 960 would give about 0.56 instead.
    EXPECT_NEAR(NodePosition().x, m_home.x + 2.0f, 1e-3f);
    EXPECT_NEAR(NodePosition().z, m_home.z + 1.0f, 1e-3f);
    EXPECT_EQ(NodePosition().y, m_home.y) << "the height is never the controller's";
}

struct PinCase
{
    const char* name;
    Vector2 drag;   // pixels
    // Used directly as the index into a Vector3; the test takes the other horizontal axis from it.
    int pinnedAxis; // 0: x, 2: z
    float pinnedAt;
};

class PinnedAtTheBorder : public ScoopFixture, public testing::WithParamInterface<PinCase>
{
};

TEST_P(PinnedAtTheBorder, WhileTheOtherAxisStillMoves)
{
    Build();
    Press();
    Frames(1);
    const PinCase& pin = GetParam();
    for (int i = 0; i < 10; ++i)
    {
        // Each tenth of the drag is 300 pixels, about 55 units, so the first step already reaches
        // the border 4.4 units away. The other axis gains 0.1 a step and gets to 1 only if the
        // axes are clamped separately; rejecting the whole move at the border would leave it
        // short.
        MoveBy(pin.drag / 10.0f);
        Frames(1);
    }
    const Vector3 at = NodePosition();
    EXPECT_NEAR(at[pin.pinnedAxis], pin.pinnedAt, 1e-4f);
    // The drag's small part along the other axis (one unit) still moves the node.
    const int other = pin.pinnedAxis == 0 ? 2 : 0;
    // Screen y drives world z, so a pin on x is checked against the vertical part of the drag.
    const float otherPixels = pin.pinnedAxis == 0 ? pin.drag.y : pin.drag.x;
    EXPECT_NEAR(at[other], m_home[other] + otherPixels / PIXELS_PER_UNIT, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(ScoopController, PinnedAtTheBorder,
                         testing::Values(PinCase{"Right", {3000.0f, PIXELS_PER_UNIT}, 0, HI.x},
                                         PinCase{"Left", {-3000.0f, -PIXELS_PER_UNIT}, 0, LO.x},
                                         PinCase{"Up", {PIXELS_PER_UNIT, 3000.0f}, 2, HI.z},
                                         PinCase{"Down", {-PIXELS_PER_UNIT, -3000.0f}, 2, LO.z}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ScoopFixture, TheNodeNeverLeavesTheInner88PerCent)
{
    // The real speed limits, and a finger that jumps about wildly for ten seconds.
    Build({.delayBeforeDraw = 0.2f, .sensitivity = 160.0f});
    // A fixed seed repeats the same path in each run, so a failure can be reproduced.
    Random::Seed(11);
    Press();
    for (int frame = 0; frame < 600; ++frame)
    {
        // In every 90 frames the finger is up from the 45th to the 50th. Moves are still queued in
        // between, so the new press lands somewhere else and must not make the node jump out of
        // bounds.
        if (frame % 90 == 45)
        {
            Release();
        }
        else if (frame % 90 == 50)
        {
            Press(m_finger);
        }
        else
        {
            // At a sensitivity of 160, 60 pixels ask for 60 / 540 × 160, about 17.8 units, in a
            // single frame: far more than the tub is wide.
            MoveBy({Random::Range(-60.0f, 60.0f), Random::Range(-60.0f, 60.0f)});
        }
        Frames(1);
        const Vector3 at = NodePosition();
        ASSERT_GE(at.x, LO.x - 1e-4f);
        ASSERT_LE(at.x, HI.x + 1e-4f);
        ASSERT_GE(at.z, LO.z - 1e-4f);
        ASSERT_LE(at.z, HI.z + 1e-4f);
        ASSERT_EQ(at.y, m_home.y);
    }
}

TEST_F(ScoopFixture, SpeedAndAccelerationAreLimited)
{
    Build({.maxNozzleSpeed = 10.0f, .maxNozzleAcceleration = 10.0f, .delayBeforeDraw = 0.5f});
    Press();
    Frames(1);
    MoveBy({PIXELS_PER_UNIT, 0.0f}); // a target of 60 units a second
    Frames(1);
    // Speed gained in one frame is 10 × DT, about 0.167 units a second, however far away the
    // target speed is.
    EXPECT_NEAR(m_controller->Velocity().x, 10.0f * DT, 1e-4f) << "one frame of acceleration";
    for (int i = 0; i < 120; ++i)
    {
        MoveBy({PIXELS_PER_UNIT, 0.0f});
        Frames(1);
    }
    // At this acceleration full speed takes 60 frames, and by then the node has covered 5 units,
    // more than the 4.4 to the border. The reported velocity is therefore expected to stay at the
    // limit even while the node is held there.
    EXPECT_NEAR(glm::length(m_controller->Velocity()), 10.0f, 1e-4f);
}

TEST_F(ScoopFixture, TheHeadingFollowsTravelAboveTheSpeedToRotateOnly)
{
    Build();
    Press();
    Frames(1);
    MoveBy({PIXELS_PER_UNIT, 0.0f}); // along +x: forward turns to +x
    Frames(1);
    EXPECT_TRUE(Maths::ApproximatelyEqual(m_node->GetTransform().Rotation(), Maths::Euler(0.0f, 90.0f, 0.0f)));
    // With no travel there is no direction to turn to, so the heading must be kept and not fall
    // back to the starting one.
    Frames(5); // still: no speed, no turn
    // A creep of 0.005 units a second up the screen, below 0.01.
    MoveBy({0.0f, 0.005f * DT * PIXELS_PER_UNIT});
    Frames(1);
    EXPECT_LT(glm::length(m_controller->Velocity()), 0.01f);
    EXPECT_TRUE(Maths::ApproximatelyEqual(m_node->GetTransform().Rotation(), Maths::Euler(0.0f, 90.0f, 0.0f)));
    // Up the screen at speed: forward snaps to +z (no smoothing), and down-left to -x -z.
    MoveBy({0.0f, PIXELS_PER_UNIT});
    Frames(1);
    EXPECT_TRUE(Maths::ApproximatelyEqual(m_node->GetTransform().Rotation(), Maths::Identity()));
    MoveBy({-PIXELS_PER_UNIT, -PIXELS_PER_UNIT});
    Frames(1);
    // A yaw of 225 degrees points forward along (sin 225°, 0, cos 225°), about (-0.71, 0, -0.71),
    // which is the diagonal the finger took.
    EXPECT_TRUE(Maths::ApproximatelyEqual(m_node->GetTransform().Rotation(), Maths::Euler(0.0f, 225.0f, 0.0f)));
}

// --- The cutting time and the continue event -----------------------------------------------------------------------

TEST_F(ScoopFixture, AfterTheCuttingTimeTheScoopMovesButNeverCutsUntilReset)
{
    Build({.maxNozzleSpeed = 1e6f, .maxNozzleAcceleration = 1e9f, .delayBeforeDraw = 0.2f, .maxScoopTime = 1.0f});
    PressAndCut();
    // One second of cutting and two frames to spare, with the finger still down: the budget ends
    // this cut, not a release.
    Frames(FramesFor(1.0f) + 2);
    EXPECT_FALSE(m_controller->IsDrawing());
    EXPECT_FALSE(m_ball->IsScooping());
    EXPECT_EQ(m_scoopStates, (std::vector<std::string>{"MoveDown", "MoveUp"}));
    EXPECT_EQ(m_rigStates, std::vector<std::string>{"MoveIn"}) << "the camera stays zoomed in";
    EXPECT_FALSE(m_ring->IsActiveSelf());
    // May fall slightly below zero, because the last frame can overshoot the budget.
    EXPECT_LE(m_controller->DrawingPercentageRemaining(), 0.0f);

    // A new touch follows the finger but never lowers the scoop.
    Release();
    Frames(1);
    Press();
    Frames(1);
    MoveBy({PIXELS_PER_UNIT, 0.0f});
    // A full second is five times the 0.2 s hold, so a scoop with cutting time left would have
    // gone down long before.
    Frames(60);
    EXPECT_NEAR(NodePosition().x, m_home.x + 1.0f, 1e-3f);
    EXPECT_FALSE(m_controller->IsDrawing());
    EXPECT_EQ(Count(m_scoopStates, "MoveDown"), 1);
    Release();
    Frames(1);

    // Reset gives the cutting time back but also blocks the scoop, so the start event must follow
    // before a new press can cut.
    m_controller->Reset();
    GameplayEvents::SendStartScoopingEvent();
    PressAndCut();
    EXPECT_EQ(Count(m_scoopStates, "MoveDown"), 2);
}

TEST_F(ScoopFixture, ShowContinueIsSentOnceInTheControllersLife)
{
    Build();
    // Set after the controller has started, so the test also relies on the delay being read while
    // cutting and not stored at the start.
    GameManager::Instance()->m_howLongBeforeTheBakeButtonAppears = 0.5f;
    PressAndCut();
    // Sent in the first frame whose cutting time reaches the game manager's delay.
    while (m_showContinueEvents == 0 && m_controller->DrawingTimer() < 1.0f)
    {
        Frames(1);
    }
    EXPECT_EQ(m_showContinueEvents, 1);
    EXPECT_GE(m_controller->DrawingTimer(), 0.5f);
    EXPECT_LT(m_controller->DrawingTimer(), 0.5f + DT);
    EXPECT_TRUE(m_controller->HasShownContinueButton());
    Release();
    Frames(1);
    // Tries two ways to bring the event back: another cut in the same round, then a cut of a
    // second after a reset, which again lasts longer than the 0.5 s delay.
    PressAndCut();
    Frames(60);
    Release();
    Frames(1);
    m_controller->Reset();
    GameplayEvents::SendStartScoopingEvent();
    PressAndCut();
    Frames(60);
    EXPECT_EQ(m_showContinueEvents, 1) << "not even Reset lets it come again";
}

// --- The ring and the vibration ----------------------------------------------------------------------------------

TEST_F(ScoopFixture, TheRingClosesInOnTheScoopWhileHeld)
{
    Build();
    EXPECT_FALSE(m_ring->IsActiveSelf());
    Press();
    MoveBy({PIXELS_PER_UNIT, 0.0f});
    Frames(1);
    // Together with the frame before it this makes 15.
    Frames(14); // 15 frames of 30: half the hold
    EXPECT_TRUE(m_ring->IsActiveSelf());
    EXPECT_NEAR(m_controller->ReticuleSize(), 0.5f, 1e-4f);
    // lerp(5, 1, 0.5³) = 4.5, following the node, the sprite's alpha from the curve, its colour kept.
    EXPECT_NEAR(m_ring->GetTransform().LocalScale().x, 4.5f, 1e-4f);
    EXPECT_TRUE(Maths::ApproximatelyEqual(m_ring->GetTransform().Position(), NodePosition()));
    const Colour colour = m_ring->GetComponent<SpriteRenderer>()->GetColour();
    // The linear curve gives 0.5 at half the hold, up from the alpha of 0 that Build set.
    EXPECT_NEAR(colour.a, 0.5f, 1e-4f);
    EXPECT_EQ(Vector3(colour), Vector3(1.0f, 0.5f, 0.25f));
    // Turning 100 degrees a second about its vertical axis: 16 frames since the controller started.
    EXPECT_NEAR(m_ring->GetTransform().LocalEulerAngles().y, 16.0f * DT * 100.0f, 1e-2f);

    Release();
    Frames(1);
    EXPECT_FALSE(m_ring->IsActiveSelf());
    // Switches the parent object on and off, apart from the ring's own state, which follows the
    // hold.
    m_controller->HideReticule(true);
    EXPECT_FALSE(m_reticule->IsActiveSelf());
    m_controller->HideReticule(false);
    EXPECT_TRUE(m_reticule->IsActiveSelf());
}

struct HapticsCase
{
    const char* name;
    bool android;
    int megabytes;
    // Pulses fall at 0.6, 1.2 and 1.8 s, so two seconds hold three; the next would come at 2.4 s.
    int pulses; // in two seconds of cutting
};

class CuttingHaptics : public ScoopFixture, public testing::WithParamInterface<HapticsCase>
{
};

TEST_P(CuttingHaptics, PulseLightEverySixTenthsOfASecondExceptOnSmallAndroids)
{
    // Set before Build, so the values are in place whether they are read when the controller
    // starts or later.
    DeviceFacts::SetIsAndroid(GetParam().android);
    DeviceFacts::SetSystemMemoryMegabytes(GetParam().megabytes);
    Build();
    PressAndCut();
    // Drops whatever was triggered during the press and the start of the cut, leaving the pulses
    // of the cutting itself.
    m_haptics.triggered.clear();
    Frames(FramesFor(2.0f) - 1);
    EXPECT_EQ(m_haptics.triggered,
              std::vector<int>(static_cast<size_t>(GetParam().pulses), static_cast<int>(HapticType::Light)));
}

// The limit is inclusive: 3072 megabytes is silent on Android and 4096 is not. The desktop case
// has as little memory as the small Android and still pulses, so memory counts on Android alone.
INSTANTIATE_TEST_SUITE_P(ScoopController, CuttingHaptics,
                         testing::Values(HapticsCase{"Desktop", false, 2048, 3},
                                         HapticsCase{"BigAndroid", true, 4096, 3},
                                         HapticsCase{"AndroidAtTheLimit", true, 3072, 0},
                                         HapticsCase{"SmallAndroid", true, 2048, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ScoopFixture, TheVibrationCountCarriesOverFromOneCutToTheNext)
{
    Build();
    PressAndCut();
    Frames(FramesFor(0.4f));
    Release();
    Frames(5);
    EXPECT_TRUE(m_haptics.triggered.empty());
    PressAndCut();
    // Together about 0.65 s of cutting, past the first pulse at 0.6 and well short of a second at
    // 1.2. A count restarted by the new cut would have reached about 0.25 s and given none.
    Frames(FramesFor(0.25f));
    EXPECT_EQ(m_haptics.triggered.size(), 1u) << "0.4 s and 0.2 s of cutting make one pulse";
}

} // namespace
