// The customers' clips as they pose the real models: the arm's angles point it where they should; the walk-ins
// start out of view and end at the counter in view of the start screen and the toppings; the walk-offs end out of
// both views; each state the flow plays after another starts in the pose the other ends in (they are cut, not
// blended); and once the cone is in hand it stays upright whatever the arm and the body do.
#include "CustomerTestSupport.h"

#include "content/Characters/CustomerClips.h"
#include "content/Characters/CustomerLooks.h"
#include "content/Characters/CustomerRig.h"
#include "content/Scene/ParlourLayout.h"
#include "content/Scene/SceneClips.h"

#include "Engine/Scene/Transform.h"
#include "Game/Camera/CameraAutoFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace Engine;
using namespace Content::Customers;
using CustomerTests::CustomerScene;

TEST(CustomerRig, ArmAnglesPointTheArmWhereAsked)
{
    const Vector3 directions[] = {
        {0.0f, -1.0f, 0.0f},  {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f},  {1.0f, 0.0f, 0.0f},    {-1.0f, 0.0f, 0.0f},
        {0.3f, -0.8f, -0.5f}, {-0.6f, 0.7f, 0.2f}, {0.2f, 0.1f, 0.97f}, {-0.5f, -0.2f, -0.8f},
    };
    for (const Vector3& wanted : directions)
    {
        const Vector3 unit = glm::normalize(wanted);
        const ArmAngles angles = ArmAnglesFor(unit);
        const Vector3 got = Maths::Euler(angles.x, 0.0f, angles.z) * Vector3(0.0f, -1.0f, 0.0f);
        EXPECT_LT(glm::length(got - unit), 1e-4f) << wanted.x << " " << wanted.y << " " << wanted.z;
    }
    // Of the two turns that reach a direction, the one near the arm's last.
    const ArmAngles up = ArmAnglesFor({0.0f, 1.0f, 0.0f}, {170.0f, 0.0f});
    EXPECT_NEAR(up.x, 180.0f, 1e-3f);
    const ArmAngles back = ArmAnglesFor({0.0f, 0.2f, -1.0f}, {100.0f, 0.0f});
    EXPECT_LT(std::abs(back.x - 100.0f), 90.0f);
}

// A camera pose's view, as the parlour's camera sees it (its field of view, letterboxed to the phone's aspect).
struct View
{
    Vector3 eye;
    Quaternion rotation;

    static View Of(const Content::SceneClips::RigPose& pose) { return {pose.position, Maths::Euler(pose.rotation)}; }

    // The largest distance of a sphere's centre outside the view's four sides (negative: inside all of them).
    float Outside(const Vector3& centre) const
    {
        const Vector3 p = glm::inverse(rotation) * (centre - eye);
        const float v = 0.5f * Content::ParlourLayout::CAMERA_FIELD_OF_VIEW * Maths::DEG_TO_RAD;
        const float h = std::atan(std::tan(v) * CameraAutoFit::TARGET_ASPECT);
        const float sides[] = {
            p.x * std::cos(h) - p.z * std::sin(h),
            -p.x * std::cos(h) - p.z * std::sin(h),
            p.y * std::cos(v) - p.z * std::sin(v),
            -p.y * std::cos(v) - p.z * std::sin(v),
        };
        float most = -p.z;
        for (const float side : sides)
        {
            most = std::max(most, side);
        }
        return most;
    }
    bool Contains(const Vector3& centre, float radius) const { return Outside(centre) < -radius; }
    bool Misses(const Vector3& centre, float radius) const { return Outside(centre) > radius; }
};

const View START = View::Of(Content::SceneClips::StartScreenPose());
const View TOPPINGS = View::Of(Content::SceneClips::ToppingsPose());

// Where a posed customer is: its head and its body as spheres, and the cone's track point.
struct Posed
{
    Vector3 head;
    float headRadius;
    Vector3 body;
    float bodyRadius;
    Vector3 cone;
    Vector3 leftHand;
    Vector3 rightHand;
    Vector3 coneUp;
    Vector3 bodyScale;
};

class CustomerPoses : public CustomerScene
{
protected:
    // Customer `index` posed by `state` at `seconds` into it (negative: its end). Events are not fired.
    Posed Pose(int index, const std::string& state, float seconds)
    {
        Character& character = Choose(index);
        AnimationController& controller = *character.Animator()->GetAnimator();
        const float length = controller.FindState(state)->clip->Length();
        controller.Play(state, 0, seconds < 0.0f ? 1.0f : seconds / length);
        controller.Advance(0.0f);
        const RigGeometry& rig = CustomerLooks()[static_cast<size_t>(index)].rig;
        const Transform& root = character.GetTransform();
        const auto find = [&](const char* path) -> const Transform& { return *root.Find(path); };
        Posed posed;
        posed.head = find(Paths::HEAD).TransformPoint({0.0f, rig.headLift, 0.0f});
        posed.headRadius = rig.headRadius * 1.15f;
        posed.body = find(Paths::TORSO).TransformPoint({0.0f, rig.torsoCentre, 0.0f});
        posed.bodyRadius = std::max(rig.torsoRadii.x, rig.torsoRadii.y);
        posed.cone = character.PrototypeCone()->Position();
        posed.leftHand = find(Paths::HAND_LEFT).Position();
        posed.rightHand = find(Paths::HAND_RIGHT).Position();
        posed.coneUp = character.PrototypeCone()->Rotation() * Vector3(0.0f, 1.0f, 0.0f);
        posed.bodyScale = find(Paths::BODY).LocalScale();
        return posed;
    }
};

TEST_F(CustomerPoses, WalkInsComeFromOutOfViewToTheCounterInView)
{
    for (int i = 0; i < CustomerCount(); ++i)
    {
        for (const std::string& intro : Current().m_walkInAnims)
        {
            SCOPED_TRACE(CustomerLooks()[static_cast<size_t>(i)].name + " " + intro);
            const Posed first = Pose(i, intro, 0.0f);
            for (const View* view : {&START, &TOPPINGS})
            {
                EXPECT_TRUE(view->Misses(first.head, first.headRadius));
                EXPECT_TRUE(view->Misses(first.body, first.bodyRadius));
            }
            const Posed there = Pose(i, intro, -1.0f);
            EXPECT_TRUE(START.Contains(there.head, there.headRadius)) << "the whole head in the start screen";
            EXPECT_TRUE(START.Contains(there.body, 0.0f));
            EXPECT_TRUE(TOPPINGS.Contains(there.head, 1.0f)) << "the face in the toppings' view";
            // Head and shoulders well above the counter, behind it.
            EXPECT_GT(there.head.y - there.headRadius, Content::ParlourLayout::COUNTER_TOP_Y + 2.0f);
            EXPECT_GT(there.body.z - there.bodyRadius * 0.8f, Content::ParlourLayout::COUNTER_FRONT_Z);
        }
    }
}

TEST_F(CustomerPoses, WalkOffsEndOutOfViewWithTheCone)
{
    for (int i = 0; i < CustomerCount(); ++i)
    {
        const Character& character = Choose(i);
        std::vector<std::string> offs(character.m_walkOutAnims1.begin(), character.m_walkOutAnims1.end());
        offs.insert(offs.end(), character.m_walkOutAnims2.begin(), character.m_walkOutAnims2.end());
        for (const std::string& off : offs)
        {
            SCOPED_TRACE(CustomerLooks()[static_cast<size_t>(i)].name + " " + off);
            const Posed gone = Pose(i, off, -1.0f);
            for (const View* view : {&START, &TOPPINGS})
            {
                EXPECT_TRUE(view->Misses(gone.head, gone.headRadius));
                EXPECT_TRUE(view->Misses(gone.body, gone.bodyRadius));
                // The cone in hand, a stack of three balls high.
                EXPECT_TRUE(view->Misses(gone.cone, 7.0f));
            }
        }
    }
}

TEST_F(CustomerPoses, ThePoseCarriesOverFromEachStateToTheNext)
{
    const auto near = [](const Posed& a, const Posed& b)
    {
        const float tolerance = 0.03f;
        return glm::length(a.head - b.head) < tolerance && glm::length(a.leftHand - b.leftHand) < tolerance &&
               glm::length(a.rightHand - b.rightHand) < tolerance && glm::length(a.cone - b.cone) < tolerance &&
               glm::length(a.bodyScale - b.bodyScale) < 1e-3f;
    };
    for (int i = 0; i < CustomerCount(); ++i)
    {
        const Character& c = Choose(i);
        SCOPED_TRACE(CustomerLooks()[static_cast<size_t>(i)].name);
        // The walk-ins end in the rest pose, the idles leave it and come back, the grab starts from it.
        const Posed rest = Pose(i, Character::ANIM_CUSTOMER_GRABICECREAM_01, 0.0f);
        for (const std::string& intro : c.m_walkInAnims)
        {
            EXPECT_TRUE(near(Pose(i, intro, -1.0f), rest)) << intro;
        }
        for (const std::string& idle : c.m_idleAnims)
        {
            EXPECT_TRUE(near(Pose(i, idle, 0.0f), rest)) << idle;
            EXPECT_TRUE(near(Pose(i, idle, -1.0f), rest)) << idle;
        }
        // The reactions start holding the cone as the grab ends; each walk-off as its reaction ends.
        const Posed holding = Pose(i, Character::ANIM_CUSTOMER_GRABICECREAM_01, -1.0f);
        for (const char* reaction : {Character::ANIM_CUSTOMER_1STAR, Character::ANIM_CUSTOMER_2STAR,
                                     Character::ANIM_CUSTOMER_3STAR, Character::ANIM_CUSTOMER_3STAR_02})
        {
            EXPECT_TRUE(near(Pose(i, reaction, 0.0f), holding)) << reaction;
        }
        for (size_t stars = 0; stars < 3; ++stars)
        {
            const Posed reacted = Pose(i, c.m_reactionAnims[stars], -1.0f);
            EXPECT_TRUE(near(Pose(i, c.m_walkOutAnims1[stars], 0.0f), reacted)) << c.m_walkOutAnims1[stars];
            EXPECT_TRUE(near(Pose(i, c.m_walkOutAnims2[stars], 0.0f), reacted)) << c.m_walkOutAnims2[stars];
        }
    }
}

TEST_F(CustomerPoses, TheConeInHandStaysUpright)
{
    const float grabEvent = HandOver().eventTime;
    for (int i = 0; i < CustomerCount(); ++i)
    {
        const Character& c = Choose(i);
        std::vector<std::string> holding = {Character::ANIM_CUSTOMER_GRABICECREAM_01,
                                            Character::ANIM_CUSTOMER_3STAR_02};
        holding.insert(holding.end(), c.m_reactionAnims.begin(), c.m_reactionAnims.end());
        holding.insert(holding.end(), c.m_walkOutAnims1.begin(), c.m_walkOutAnims1.end());
        holding.insert(holding.end(), c.m_walkOutAnims2.begin(), c.m_walkOutAnims2.end());
        for (const std::string& state : holding)
        {
            SCOPED_TRACE(CustomerLooks()[static_cast<size_t>(i)].name + " " + state);
            const float length = c.Animator()->GetAnimator()->FindState(state)->clip->Length();
            // Never exactly at the grab's event, which would hand over a cone that this scene does not have.
            const float from = state == Character::ANIM_CUSTOMER_GRABICECREAM_01 ? grabEvent + 0.013f : 0.013f;
            float lowest = 1.0f;
            for (float t = from; t < length; t += 0.05f)
            {
                lowest = std::min(lowest, Pose(i, state, t).coneUp.y);
            }
            EXPECT_GT(lowest, std::cos(40.0f * Maths::DEG_TO_RAD)) << "at most a droop, never tipped over";
        }
    }
}

} // namespace
