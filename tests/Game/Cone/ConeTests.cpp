// The cone stack: the top ball and its log line, lowering the stack by the active node's children, a new cone per
// level that takes the old one's balls and pour records with it, and the hand-over after which the cone follows
// the customer's hand every physics step.
#include "Game/Levels/GameTestSupport.h"

#include "Core/SaveData/Cantrel.h"
#include "Core/SaveData/HapticsService.h"
#include "Engine/Base/Errors.h"
#include "Engine/Base/Log.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Platform/HapticType.h"
#include "Game/Cone/ConeParent.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace GameTests;
using Engine::Vector3;

// Hears what the cone asks the haptics service for.
class RecordingHapticsService : public VLCore::HapticsService
{
public:
    // The type arrives as a plain int, so an expectation has to cast its Engine::HapticType to int
    // before comparing.
    void Trigger(int hapticType) override { triggered.push_back(hapticType); }
    void TriggerBurst(int, float, int, bool) override {}
    // Supported and enabled both read true, so code that asks before it triggers is not held back
    // here.
    bool GetSupported() const override { return true; }
    bool GetEnabled() const override { return true; }
    void SetEnabled(bool) override {}

    // Requests in the order they came, with nothing clearing them between SetUp and the test body,
    // so a haptic from the first cone would show up in the hand-over test as well.
    std::vector<int> triggered;
};

class ConeTest : public GameSceneFixture
{
protected:
    // The order matters: the haptics service is in place before any cone exists, and the template
    // is set before CreateNewCone, which throws a NullReferenceError without one.
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        VLCore::Cantrel::InitialiseHapticsCantrel(&m_haptics);
        m_parent = ConeParent::Instance();
        m_parent->m_coneTemplate = MakeConeTemplate();
        m_parent->CreateNewCone();
    }

    // A ball as the choreography places it: a child of the active node, then added to the cone.
    Engine::Transform& PlaceBall(const char* name)
    {
        // The ball is made as a child of the active node so that it counts when the stack is
        // lowered and goes away with its cone; AddABall then appends it to the balls whose last
        // entry TopBallTransform answers with.
        Engine::SceneObject& ball = GetScene().CreateObject(name, m_parent->Cone());
        m_parent->AddABall(&ball.GetTransform());
        return ball.GetTransform();
    }

    RecordingHapticsService m_haptics;
    ConeParent* m_parent = nullptr;
};

TEST_F(ConeTest, TheTopBallIsTheLastPlacedAndEachAskIsLogged)
{
    // The capture starts before the first ask, because that ask writes a line too, even with no
    // ball placed.
    Engine::Log::Capture capture;
    EXPECT_EQ(m_parent->TopBallTransform(), nullptr);
    Engine::Transform& first = PlaceBall("Ball0");
    EXPECT_EQ(m_parent->TopBallTransform(), &first);
    Engine::Transform& second = PlaceBall("Ball1");
    EXPECT_EQ(m_parent->TopBallTransform(), &second);
    // A ball that is none is still appended.
    m_parent->AddABall(nullptr);
    EXPECT_EQ(m_parent->TopBallTransform(), nullptr);
    // Each line carries the number of balls at the time of the ask: 0 on the empty cone, 1 and 2
    // after the real balls, and 3 after the null one, which counts although the answer is then
    // null.
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"topball 0", "topball 1", "topball 2", "topball 3"}));
}

TEST_F(ConeTest, TheStackIsLoweredOneBallSizePerChildBeyondTheFirst)
{
    Engine::Transform& active = *m_parent->Cone();
    // x and z are non-zero so that resetting them would be noticed, and y starts at 7 to show that
    // the height is set outright: the first call gives 0, whatever stood there before.
    active.SetLocalPosition({0.25f, 7.0f, -0.5f});
    std::vector<float> heights;
    for (int ball = 0; ball < 3; ++ball)
    {
        // The place-scoop animation starts: the stack moves, then the ball is dropped on it.
        m_parent->MoveToAccomodateIceCreamBalls();
        // Read before the ball of this round is placed, so the height reflects only the children
        // already there.
        heights.push_back(active.LocalPosition().y);
        EXPECT_EQ(active.LocalPosition().x, 0.25f);
        EXPECT_EQ(active.LocalPosition().z, -0.5f);
        PlaceBall("Ball");
    }
    // The height is minus the ball size times the children beyond the model. With a size of 1, one
    // child gives 0, two give -1 and three give -2.
    EXPECT_EQ(heights, (std::vector<float>{0.0f, -1.0f, -2.0f}));
    m_parent->m_ballSize = 0.5f;
    // The height is worked out afresh from the child count, not lowered further from -2: (4 - 1) *
    // 0.5 gives -1.5.
    m_parent->MoveToAccomodateIceCreamBalls();
    EXPECT_EQ(active.LocalPosition().y, -1.5f) << "four children: the model and three balls";
}

TEST_F(ConeTest, ANewConeReplacesTheOldOneWithItsBallsAndRecords)
{
    const ToppingRef caramel = MakeTopping("caramel", ToppingTypes::ToppingType::CARAMEL);
    const ToppingRef cherry = MakeTopping("cherry", ToppingTypes::ToppingType::ONE_SHOT);
    // A Ref can still be asked about the cone once it has been destroyed, which a plain pointer
    // could not.
    const Engine::Ref<Cone> old = m_parent->m_coneSystem;
    Engine::Transform& ball = PlaceBall("Ball0");
    m_parent->StartPouringTopping(caramel);
    // Thirty frames of flow make the half second expected below; the ten frames after the stop
    // must add nothing, or the time would come to about 0.67.
    GetScene().StepFrames(30);
    m_parent->StopPouringTopping(caramel);
    GetScene().StepFrames(10);
    m_parent->AddOneShotTopping(cherry);
    m_parent->AddOneShotTopping(cherry);
    EXPECT_NEAR(m_parent->HowLongWasToppingPouredFor(caramel), 0.5f, 1e-4f) << "only while it flowed";
    // This is the largest finite float: a one-shot topping counts as poured for longer than any
    // time asked of it. The second cherry leaves the value alone, whereas summing the two would
    // overflow to infinity.
    EXPECT_EQ(m_parent->HowLongWasToppingPouredFor(cherry), 3.4028235e38f);

    m_parent->CreateNewCone();
    Cone* fresh = m_parent->m_coneSystem.Get();
    // Both cones are still alive at this point, so their addresses cannot coincide by reuse of
    // memory.
    ASSERT_NE(fresh, old.Get());
    EXPECT_EQ(m_parent->HowLongWasToppingPouredFor(caramel), 0.0f);
    EXPECT_EQ(m_parent->HowLongWasToppingPouredFor(cherry), 0.0f);
    EXPECT_EQ(m_parent->TopBallTransform(), nullptr);
    EXPECT_EQ(&fresh->GetTransform().Parent()->GetSceneObject(), &m_parent->GetSceneObject());
    EXPECT_EQ(fresh->GetTransform().LocalPosition(), Vector3(0.0f));
    // Taken while the ball still exists; after the next frame the plain reference `ball` must no
    // longer be used.
    Engine::Ref<Engine::SceneObject> oldBallRef = &ball.GetSceneObject();
    EXPECT_FALSE(old.IsNone()) << "the old cone goes at the end of the frame";
    GetScene().StepFrame();
    EXPECT_TRUE(old.IsMissing());
    EXPECT_TRUE(oldBallRef.IsMissing()) << "with its balls";
}

TEST_F(ConeTest, AfterTheHandOverTheConeFollowsTheHandUntilTheNextCone)
{
    // With a physics world in the scene, each step hands the moved transforms over to it as well.
    GetScene().System<Engine::Physics::PhysicsWorld>();
    // The parent is moved off the origin so that the cone's world and local positions differ.
    // Detaching it with its local position kept would drop it from height 1 to 0 and fail the pose
    // check.
    m_parent->GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    Engine::SceneObject& cone = m_parent->m_coneSystem->GetSceneObject();
    const Engine::Ref<Engine::SceneObject> handedOver = &cone;
    const Vector3 before = cone.GetTransform().Position();
    Engine::SceneObject& hand = GetScene().CreateObject("Hand");
    hand.GetTransform().SetPosition({2.0f, 3.0f, 4.0f});

    m_parent->AttachConeSystemToCharacterHand(&hand.GetTransform());
    EXPECT_EQ(cone.GetTransform().Parent(), nullptr);
    EXPECT_TRUE(Engine::Maths::ApproximatelyEqual(cone.GetTransform().Position(), before)) << "keeps its world pose";
    // Exactly one entry: the hand-over asks for one heavy haptic, and making the cone in SetUp
    // asked for none.
    EXPECT_EQ(m_haptics.triggered, std::vector<int>{static_cast<int>(Engine::HapticType::Heavy)});

    for (int step = 0; step < 3; ++step)
    {
        // The hand shifts by one unit and turns by 30 degrees each round, so a pose copied only
        // once would fall behind from the second round on.
        hand.GetTransform().SetPositionAndRotation({2.0f + static_cast<float>(step), 3.0f, 4.0f},
                                                   Engine::Maths::Euler(0.0f, 30.0f * static_cast<float>(step), 10.0f));
        GetScene().StepFrame();
        EXPECT_TRUE(Engine::Maths::ApproximatelyEqual(cone.GetTransform().Position(), hand.GetTransform().Position()));
        EXPECT_TRUE(Engine::Maths::ApproximatelyEqual(cone.GetTransform().Rotation(), hand.GetTransform().Rotation()));
        // The same scale is expected after every step, so it must be set rather than multiplied on
        // each time.
        EXPECT_EQ(cone.GetTransform().LocalScale(), Vector3(1.9277109f, 1.9277109f, 1.7409639f));
    }

    // The handed-over cone no longer hangs under the parent, yet making a new one must still
    // destroy it and end the following.
    m_parent->CreateNewCone();
    const Engine::Transform& fresh = m_parent->m_coneSystem->GetTransform();
    hand.GetTransform().SetPosition({-5.0f, 0.0f, 0.0f});
    GetScene().StepFrame();
    EXPECT_EQ(fresh.LocalPosition(), Vector3(0.0f)) << "the new cone stands on the stand";
    EXPECT_TRUE(handedOver.IsMissing());
}

TEST_F(ConeTest, BeforeTheFirstConeTheStackHasNothingToAnswerWith)
{
    // Destruction::Now removes the cone at once instead of at the end of the frame, so the very
    // next calls already find it gone.
    GetScene().Destroy(m_parent->m_coneSystem->GetSceneObject(), Engine::Destruction::Now);
    EXPECT_THROW(m_parent->Cone(), Engine::NullReferenceError);
    EXPECT_THROW(m_parent->HowLongWasToppingPouredFor(nullptr), Engine::NullReferenceError);
    m_parent->m_coneTemplate = nullptr;
    EXPECT_THROW(m_parent->CreateNewCone(), Engine::NullReferenceError);
}

} // namespace
