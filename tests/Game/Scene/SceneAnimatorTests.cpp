// The scene animator with clips made for the test: the blend from the scoop's start pose into the animated path
// (the height always taken straight), the cone stand placed each physics step, the reset that hands the scoop back
// with zero offsets and one StartScooping, and which clips leave the scoop driven.
#include "SceneTestSupport.h"

#include "Core/UI/UIAnimator.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Scene/Template.h"
#include "Game/Cone/Cone.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Levels/Level.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Scene/SceneAnimator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Engine;
using SceneTests::QuietScene;

// The three vectors differ on x and z and the two heights are unlike, so a result that mixes up
// axes, or leaves out the offset or the blend, shows in the numbers.
const Vector3 OFFSET{10.0f, 0.0f, 20.0f};
const Vector3 START{1.0f, 2.0f, 3.0f};
const Vector3 ANIMATED{5.0f, 7.0f, 9.0f};

// Makes a clip whose curves keep one value from start to end. What a test reads then doesn't
// depend on the exact moment a frame samples the clip, just on which clip is playing.
std::shared_ptr<AnimationClip> Holding(const std::string& name, float length, float blend,
                                       const Vector3& scoop = ANIMATED, const Vector3& rotation = {0, 90, 0},
                                       const Vector3& cone = Vector3(0.0f))
{
    auto clip = std::make_shared<AnimationClip>(name, length);
    clip->AddCurve("", "field:m_scoopBlend", Curve::Constant(0.0f, length, blend));
    // A vector is stored as three separate curves, in the order x, y, z.
    const auto hold = [&](const std::string& field, const Vector3& value)
    {
        clip->AddCurves("", field,
                        {Curve::Constant(0.0f, length, value.x), Curve::Constant(0.0f, length, value.y),
                         Curve::Constant(0.0f, length, value.z)});
    };
    hold("field:m_scoopPosition", scoop);
    hold("field:m_scoopRotation", rotation);
    hold("field:m_conePosition", cone);
    hold("field:m_coneRotation", {0.0f, 45.0f, 0.0f});
    return clip;
}

class SceneAnimatorFixture : public QuietScene
{
protected:
    // Called by each test instead of the constructor, because the blend of the place-scoop clip
    // differs between tests. It has to come first in a test, as it creates the objects the members
    // point to.
    void Build(float placeBlend)
    {
        // A level of three balls, so that the end of a place-scoop clip goes on to the next ball.
        auto level = std::make_shared<Level>();
        level->balls.assign(3, BallRequirement{});
        LevelManager::Instance()->SetLevels({level}, 0);

        // The cone stand with a cone whose active node carries one model child.
        m_stand = &m_scene.CreateObject("Cone Stand");
        // The cone is made from a template built in code: a root with an "ActiveCone" node, which
        // holds one model. The Cone component is told which node is the active one, and balls are
        // hung under that node.
        ConeParent& coneParent = m_stand->AddComponent<ConeParent>();
        coneParent.m_coneTemplate =
            std::make_shared<Template>("Cone",
                                       [](SceneObject& root)
                                       {
                                           SceneObject& active =
                                               root.GetScene().CreateObject("ActiveCone", &root.GetTransform());
                                           root.GetScene().CreateObject("Model", &active.GetTransform());
                                           root.AddComponent<Cone>().m_activeCone = &active;
                                       });
        coneParent.CreateNewCone();

        SceneObject& origin = m_scene.CreateObject("Scoop Origin");
        // The scoop hangs under a parent and an origin. The reset test moves both the scoop and
        // this parent, and expects both to return to zero offsets.
        m_parent = &m_scene.CreateObject("Scoop Parent", &origin.GetTransform());
        m_scoop = &m_scene.CreateObject("Scoop", &m_parent->GetTransform());

        SceneObject& object = m_scene.CreateObject("Scene Animator");
        auto& controller = object.AddComponent<AnimationController>();
        std::vector<VLCore::UIAnimState> states;
        // Place-scoop takes the blend under test. The last-ball and hand-over clips drive the
        // scoop fully, the reset and start-screen clips not at all, and the start-screen clip
        // alone moves the cone stand away from zero.
        for (const auto& clip :
             {Holding(SceneAnimator::ANIM_PLACESCOOP, 0.5f, placeBlend),
              Holding(SceneAnimator::ANIM_RESETSCOOPANDCONE, 0.2f, 0.0f),
              Holding(SceneAnimator::ANIM_AFTERLASTBALLHASBEENPLACED, 0.2f, 1.0f),
              Holding(SceneAnimator::ANIM_HANDCONETOCUSTOMER, 0.3f, 1.0f),
              Holding(SceneAnimator::ANIM_STARTSCREEN, 0.2f, 0.0f, ANIMATED, {0, 0, 0}, {1.0f, 2.0f, 3.0f})})
        {
            // Each clip is entered under the same name in the controller and in the list for the
            // UIAnimator, which is made afterwards because it takes the finished list.
            controller.AddState({.name = clip->Name(), .clip = clip});
            states.push_back({.animationName = clip->Name()});
        }
        controller.SetDefaultState("");
        m_uiAnimator = &object.AddComponent<VLCore::UIAnimator>(
            VLCore::UIAnimator::Settings{.animStates = std::move(states), .animator = &controller});
        m_animator = &object.AddComponent<SceneAnimator>(SceneAnimator::Settings{
            .animator = m_uiAnimator,
            .coneParent = &coneParent,
            .scoopTransform = m_scoop,
            .coneTransform = m_stand,
            .wholeSystemOffset = OFFSET,
        });
        m_scene.StepFrame();
    }

    SceneObject* m_stand = nullptr;
    SceneObject* m_parent = nullptr;
    SceneObject* m_scoop = nullptr;
    VLCore::UIAnimator* m_uiAnimator = nullptr;
    SceneAnimator* m_animator = nullptr;
};

struct BlendCase
{
    const char* name;
    float blend;
};

// Runs the same test body once for each blend in the list below, with a newly built scene each
// time.
class ScoopBlend : public SceneAnimatorFixture, public testing::WithParamInterface<BlendCase>
{
};

TEST_P(ScoopBlend, MovesAcrossByTheBlendButTakesTheHeightStraight)
{
    Build(GetParam().blend);
    const Quaternion startRotation = Maths::Euler(0.0f, 30.0f, 0.0f);
    // The pose must be set before the clip is played, because it is the one the blend starts from.
    m_scoop->GetTransform().SetPositionAndRotation(START, startRotation);
    m_animator->PlayPlaceScoopAnimation();
    EXPECT_TRUE(m_animator->IsScoopActive());
    m_scene.StepFrames(3);

    const float b = GetParam().blend;
    const Vector3 target = ANIMATED + OFFSET;
    const Vector3 at = m_scoop->GetTransform().Position();
    // At half blend x goes from 1 towards 5 + 10 = 15 and stops at 8, and z goes from 3 towards 9
    // + 20 = 29 and stops at 16. The height is 7 at any blend.
    EXPECT_NEAR(at.x, START.x + (target.x - START.x) * b, 1e-4f);
    EXPECT_NEAR(at.z, START.z + (target.z - START.z) * b, 1e-4f);
    EXPECT_NEAR(at.y, ANIMATED.y, 1e-5f) << "the animated height, with neither blend nor offset";
    // The turn follows the same blend: from 30 to 90 degrees about y, half way is 60.
    EXPECT_TRUE(Maths::ApproximatelyEqual(m_scoop->GetTransform().Rotation(),
                                          Maths::Slerp(startRotation, Maths::Euler(0.0f, 90.0f, 0.0f), b)));
}

// The last argument names the cases after their blend, so a failure reads as None, Half or Whole
// instead of an index.
INSTANTIATE_TEST_SUITE_P(SceneAnimator, ScoopBlend,
                         testing::Values(BlendCase{"None", 0.0f}, BlendCase{"Half", 0.5f}, BlendCase{"Whole", 1.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SceneAnimatorFixture, TheConeStandFollowsItsAnimatedValuesEachPhysicsStep)
{
    Build(0.0f);
    m_animator->StartScreen();
    m_scene.StepFrames(2);
    // The clip holds the stand at (1, 2, 3), and the offset of (10, 0, 20) brings it to (11, 2,
    // 23).
    EXPECT_TRUE(Maths::ApproximatelyEqual(m_stand->GetTransform().Position(), Vector3(11.0f, 2.0f, 23.0f)));
    EXPECT_TRUE(Maths::ApproximatelyEqual(m_stand->GetTransform().Rotation(), Maths::Euler(0.0f, 45.0f, 0.0f)));
    EXPECT_FALSE(m_animator->IsScoopActive()) << "the start-screen clip does not drive the scoop";
}

TEST_F(SceneAnimatorFixture, PlacingTheScoopLowersTheStackOnceAndKeepsTheScoopDriven)
{
    Build(1.0f);
    ConeParent& coneParent = *ConeParent::Instance();
    Transform* active = coneParent.Cone();
    // The ball is simply a further child of the active node, beside the model that the template
    // puts there.
    m_scene.CreateObject("Ball", active); // a ball already on the cone
    m_animator->PlayPlaceScoopAnimation();
    // Checked before any frame is stepped, so the stack is lowered by one ball size within the
    // call itself and not by the clip.
    EXPECT_NEAR(active->LocalPosition().y, -coneParent.m_ballSize, 1e-6f);
    m_scene.StepFrames(40);
    EXPECT_TRUE(m_animator->IsScoopActive()) << "after PlaceScoop the scoop stays driven until it is reset";
}

TEST_F(SceneAnimatorFixture, AfterTheResetTheScoopHasNoOffsetsAndScoopingStartsOnce)
{
    Build(1.0f);
    int started = 0;
    // The delegate is kept in a variable because the same one has to be handed to Unsubscribe at
    // the end.
    const auto counter = BasicDelegate::FromFunction(&started, [&] { ++started; });
    GameplayEvents::StartScooping.Subscribe(counter);
    // Two rounds, so that a subscription or a flag left over from the first reset would show as a
    // wrong count in the second.
    for (int reset = 1; reset <= 2; ++reset)
    {
        m_scoop->GetTransform().SetPositionAndRotation({4.0f, 5.0f, 6.0f}, Maths::Euler(10.0f, 20.0f, 30.0f));
        // The parent is moved and turned as well. Left at zero, it would pass the checks below
        // whether or not the reset touched it.
        m_parent->GetTransform().SetLocalPose({1.0f, 0.5f, -1.0f}, Maths::Euler(0.0f, 60.0f, 0.0f));
        m_animator->PlayPlaceScoopAnimation();
        m_scene.StepFrames(3);
        // The reset is asked for three frames into the place-scoop clip, so it takes over from a
        // clip that has been driving the scoop at full blend.
        m_animator->ResetForNextScoop();
        m_scene.StepFrames(30);
        // The count equals the number of the round: 1 after the first reset and 2 after the
        // second. A second event from either reset would break it.
        EXPECT_EQ(started, reset);
        EXPECT_FALSE(m_animator->IsScoopActive());
        // Positions are compared exactly because they are set to zero, while rotations get a
        // tolerance.
        EXPECT_EQ(m_scoop->GetTransform().LocalPosition(), Vector3(0.0f));
        EXPECT_TRUE(Maths::ApproximatelyEqual(m_scoop->GetTransform().LocalRotation(), Maths::Identity()));
        EXPECT_EQ(m_parent->GetTransform().LocalPosition(), Vector3(0.0f));
        EXPECT_TRUE(Maths::ApproximatelyEqual(m_parent->GetTransform().LocalRotation(), Maths::Identity()));
    }
    // The counter is a local variable and the event is not, so the subscription has to end before
    // the test returns.
    GameplayEvents::StartScooping.Unsubscribe(counter);
}

TEST_F(SceneAnimatorFixture, TheHandOverDrivesTheScoopUntilItsClipEnds)
{
    Build(1.0f);
    m_animator->HandConeToCustomer();
    EXPECT_TRUE(m_animator->IsScoopActive());
    // The hand-over clip lasts 0.3 seconds. The check after 10 frames falls inside it, and the one
    // after 30 in all comes once it has ended.
    m_scene.StepFrames(10);
    EXPECT_TRUE(m_animator->IsScoopActive());
    m_scene.StepFrames(20);
    EXPECT_FALSE(m_animator->IsScoopActive());
    // The clip's end releases the scoop without moving on to another state, so the hand-over is
    // still reported as the current one.
    EXPECT_EQ(m_uiAnimator->GetCurrentAnim(), SceneAnimator::ANIM_HANDCONETOCUSTOMER);
}

TEST_F(SceneAnimatorFixture, TheDropPointIsFixedAndCarriesTheOffset)
{
    Build(0.0f);
    m_animator->ForceScoopDropPosition();
    // No clip is playing, so the position comes from the fixed drop point alone: (0.2, 20.8, 97.5)
    // with the offset is (10.2, 20.8, 117.5).
    EXPECT_TRUE(Maths::ApproximatelyEqual(m_scoop->GetTransform().Position(), Vector3(0.2f, 20.8f, 97.5f) + OFFSET));
    EXPECT_TRUE(Maths::ApproximatelyEqual(m_scoop->GetTransform().Rotation(), Maths::Euler(0.0f, -180.0f, 0.0f)));
}

} // namespace
