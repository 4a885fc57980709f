// The hand-over in the parlour, as the level's end plays it: the choreography holds the cone out over the counter,
// 0.3 s later the customer reaches for it, and at the grab's event the cone goes into the hand right where it was
// held, the hand round its waffle (also for a stack of balls, whose waffle sits lower). From then on the cone follows
// the hand each physics step, upright, through the grab, the reaction and the walk-off. The toppings' view stays on
// all the while, and frames the customer who shows the cone off: head and cone in view, the face below the
// level-complete stars.
#include "CustomerTestSupport.h"

#include "content/Characters/ConeInHand.h"
#include "content/Characters/CustomerClips.h"
#include "content/Characters/CustomerLooks.h"
#include "content/Characters/CustomerRig.h"
#include "content/Scene/Parlour.h"
#include "content/Scene/ParlourLayout.h"

#include "content/Scene/SceneClips.h"

#include "Engine/Render/Camera.h"
#include "Engine/Scene/Transform.h"
#include "Game/Camera/CameraController.h"
#include "Game/Cone/Cone.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Cone/PhysicsStepTracker.h"
#include "Game/Scene/SceneAnimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
using namespace Engine;
using namespace Content::Customers;
using CustomerTests::CustomerScene;
namespace Layout = Content::ParlourLayout;

class CustomerGrab : public CustomerScene
{
protected:
    CustomerGrab() { m_parlour = Content::BuildParlour(m_scene, {.assetsFolder = SCOOPS_ASSETS_DIR}); }

    struct HandOverSeen
    {
        float eventSeconds = 0.0f;
        Vector3 held{0.0f};
        Vector3 trackPoint{0.0f};
        Vector3 hand{0.0f};
        Vector3 rim{0.0f};
    };

    // A fresh cone (its stack node lowered by `lowered`, as balls lower it), held out and grabbed by customer
    // `index`; steps to the grab's event, and the hand and the cone's rim are taken `after` frames later.
    HandOverSeen HandOverTo(int index, float lowered = 0.0f, int after = 1)
    {
        Choose(index);
        m_parlour.coneParent->CreateNewCone();
        m_parlour.sceneAnimator->StartScreen();
        m_scene.StepFrames(2);
        Cone& cone = *m_parlour.coneParent->m_coneSystem;
        cone.ActiveCone()->SetLocalPosition({0.0f, -lowered, 0.0f});
        m_cone = &cone;

        m_parlour.sceneAnimator->HandConeToCustomer();
        const float handOver = Now();
        StepUntil([&] { return Now() - handOver >= GameManager::GRAB_DELAY - 1e-4f; }, 1.0f);
        Manager().GrabCone();
        const float grab = Now();
        const auto* tracker = cone.GetComponent<PhysicsStepTracker>();
        HandOverSeen seen;
        const bool taken = StepUntil(
            [&]
            {
                if (tracker->TrackedTransform() != nullptr)
                {
                    return true;
                }
                seen.held = cone.GetTransform().Position();
                return false;
            },
            3.0f);
        EXPECT_TRUE(taken) << "the grab's event handed the cone over";
        seen.eventSeconds = Now() - grab;
        seen.trackPoint = Current().PrototypeCone()->Position();
        seen.hand = Current().GetTransform().Find(Paths::CONE_HAND)->Position();
        if (after > 1)
        {
            m_scene.StepFrames(after - 1);
            seen.hand = Current().GetTransform().Find(Paths::CONE_HAND)->Position();
        }
        m_scene.StepFrame();
        seen.rim = cone.ActiveCone()->Position();
        return seen;
    }

    Content::Parlour m_parlour;
    Cone* m_cone = nullptr;
};

TEST_F(CustomerGrab, TheHandClosesOnTheConeWhereItIsHeldOut)
{
    const ConeHandOver expected = HandOver();
    for (int i = 0; i < CustomerCount(); ++i)
    {
        SCOPED_TRACE(CustomerLooks()[static_cast<size_t>(i)].name);
        const HandOverSeen seen = HandOverTo(i);
        EXPECT_GE(seen.eventSeconds, 0.85f);
        EXPECT_LE(seen.eventSeconds, 1.05f);
        EXPECT_LT(glm::length(seen.held - expected.heldPosition), 0.05f) << "the cone had come to rest, held out";
        EXPECT_LT(glm::length(seen.trackPoint - seen.held), 0.2f) << "taken where it was, no jump";
        // The hand round the waffle, below the rim: no further from the cone's axis than the waffle's edge and
        // the hand's size, and not inside it.
        const float radius = Layout::CONE_RADIUS;
        const float handRadius = CustomerLooks()[static_cast<size_t>(i)].rig.handRadius;
        const float fromAxis = glm::length(Vector2(seen.hand.x - seen.held.x, seen.hand.z - seen.held.z));
        EXPECT_LT(fromAxis, radius + handRadius);
        EXPECT_GT(fromAxis, 0.5f * radius);
        EXPECT_LT(seen.hand.y, seen.held.y - 0.5f);
        EXPECT_GT(seen.hand.y, seen.held.y - Layout::CONE_HEIGHT * 0.6f);
    }
}

TEST_F(CustomerGrab, AStackedConeIsHeldByItsWaffleToo)
{
    for (int i = 0; i < CustomerCount(); ++i)
    {
        SCOPED_TRACE(CustomerLooks()[static_cast<size_t>(i)].name);
        // Taken where it is held out, then slid up in the hand until the hand holds the waffle below its rim.
        const int settled = static_cast<int>(std::ceil(Content::Customers::ConeInHand::SLIDE_SECONDS * 60.0f)) + 2;
        const HandOverSeen single = HandOverTo(i, 0.0f, settled);
        const HandOverSeen stacked = HandOverTo(i, 2.0f * Layout::CONE_BALL_STEP, settled);
        EXPECT_LT(glm::length(stacked.trackPoint - stacked.held), 0.2f) << "no jump at the event";
        EXPECT_LT(glm::length((stacked.rim - stacked.hand) - (single.rim - single.hand)), 0.1f);
    }
}

TEST_F(CustomerGrab, TheConeFollowsTheHandUprightToTheEnd)
{
    for (int i = 0; i < CustomerCount(); ++i)
    {
        SCOPED_TRACE(CustomerLooks()[static_cast<size_t>(i)].name);
        const HandOverSeen seen = HandOverTo(i);
        // As the level's end does: the reaction 2.7 s after the grab began.
        const float reactAt =
            Now() - seen.eventSeconds + GameManager::LEVEL_COMPLETE_DELAY + GameManager::REACTION_DELAY;
        bool reacted = false;
        float lowest = 1.0f;
        float worstLag = 0.0f;
        Vector3 trackPoint = Current().PrototypeCone()->Position();
        for (int frame = 0; frame < 60 * 9; ++frame)
        {
            if (!reacted && Now() >= reactAt)
            {
                Manager().PlayReaction(1 + i % 3);
                reacted = true;
            }
            m_scene.StepFrame();
            // Each physics step the cone takes the track point's pose from the frame before.
            worstLag = std::max(worstLag, glm::length(m_cone->GetTransform().Position() - trackPoint));
            lowest = std::min(lowest, (m_cone->GetTransform().Rotation() * Vector3(0.0f, 1.0f, 0.0f)).y);
            trackPoint = Current().PrototypeCone()->Position();
        }
        EXPECT_LT(worstLag, 1e-3f);
        EXPECT_GT(lowest, std::cos(40.0f * Maths::DEG_TO_RAD));
    }
}

// Where a point is on the screen, as a share of the camera's picture from its bottom-left corner.
Vector2 OnScreen(const Camera& camera, const Vector3& world)
{
    const Vector3 screen = camera.WorldToScreenPoint(world);
    const RectInt rect = camera.PixelRect();
    EXPECT_GT(screen.z, 0.0f) << "in front of the camera";
    return {(screen.x - static_cast<float>(rect.x)) / static_cast<float>(rect.width),
            (screen.y - static_cast<float>(rect.y)) / static_cast<float>(rect.height)};
}

// How far inside the picture's edges a sphere is at its closest (negative: cut by an edge).
float Margin(const Camera& camera, const Vector3& centre, float radius)
{
    const Quaternion turn = camera.GetTransform().Rotation();
    float margin = 1.0f;
    for (const Vector3& side : {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 1, 0), Vector3(0, -1, 0)})
    {
        const Vector2 at = OnScreen(camera, centre + turn * side * radius);
        margin = std::min({margin, at.x, 1.0f - at.x, at.y, 1.0f - at.y});
    }
    return margin;
}

// The camera stays in the toppings' pose from the toppings to the next level, and under the rig it keeps the pan it
// had when the last ball dropped: the scoop over the cone, the rig looking down at the tub. That is the picture the
// player sees from the hand-over to the walk-off.
TEST_F(CustomerGrab, TheToppingsViewFramesTheReactionBelowTheStars)
{
    const Content::SceneClips::RigPose toppings = Content::SceneClips::ToppingsPose();
    Transform& rig = m_parlour.cameraController->GetTransform();
    const Vector3 drop = SceneAnimator::DROP_POSITION + Layout::WHOLE_SYSTEM_OFFSET - Layout::SCOOP_HOME;
    const Vector3 pan = Layout::PAN_FACTOR_LOOKING_DOWN * Vector3(drop.x, drop.z, 0.0f);
    const Camera& camera = *m_parlour.camera;
    for (int i = 0; i < CustomerCount(); ++i)
    {
        const RigGeometry& body = CustomerLooks()[static_cast<size_t>(i)].rig;
        for (int stars = 1; stars <= 3; ++stars)
        {
            SCOPED_TRACE(CustomerLooks()[static_cast<size_t>(i)].name + " " + std::to_string(stars) + " stars");
            const HandOverSeen seen = HandOverTo(i);
            const float reactAt =
                Now() - seen.eventSeconds + GameManager::LEVEL_COMPLETE_DELAY + GameManager::REACTION_DELAY;
            StepUntil([&] { return Now() >= reactAt; }, 3.0f);
            Manager().PlayReaction(stars);
            const std::string& reaction = Current().m_reactionAnims[static_cast<size_t>(stars - 1)];
            // The reaction, and the walk-off's first moments, before the customer turns away to go.
            const float until =
                Now() + Current().Animator()->GetAnimator()->FindState(reaction)->clip->Length() + 0.25f;
            float headMargin = 1.0f;
            float coneMargin = 1.0f;
            float highestHead = 0.0f;
            while (Now() < until)
            {
                m_scene.StepFrame();
                const Vector3 head = Current().GetTransform().Find(Paths::HEAD)->TransformPoint({0, body.headLift, 0});
                const Transform& cone = *m_cone->ActiveCone();
                const Vector3 up = cone.Rotation() * Vector3(0.0f, 1.0f, 0.0f);
                rig.SetLocalPosition(toppings.position);
                rig.SetLocalEulerAngles(toppings.rotation);
                m_parlour.camera->GetTransform().SetLocalPosition(pan);
                headMargin = std::min(headMargin, Margin(camera, head, body.headRadius * 1.15f));
                highestHead = std::max(highestHead, OnScreen(camera, head).y);
                // The balls on the rim and the waffle down to its tip.
                coneMargin = std::min({coneMargin, Margin(camera, cone.Position() + up * 1.2f, 1.2f),
                                       Margin(camera, cone.Position() - up * Layout::CONE_HEIGHT, 0.3f)});
            }
            EXPECT_GT(headMargin, 0.0f) << "the whole head in view";
            EXPECT_GT(coneMargin, 0.0f) << "the cone in hand in view";
            EXPECT_LT(highestHead, 2.0f / 3.0f) << "the face below the top third, where the stars are";
        }
    }
}

} // namespace
