// Drag-to-steer on a weightless body in a headless scene (no camera: viewport positions from the pointers' screen):
// the drag's screen direction maps onto the ground plane, INVERT pushes the opposite way, and with look-at the
// body turns to face the way it is pushed; releasing stops the push.
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Scene/Scene.h"
#include "Gameplay/Input/InfinityControls.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Engine;
using VLGameplay::InfinityControls;

const Vector2 START{270.0f, 480.0f};

struct SteerCase
{
    const char* name;
    InfinityControls::Direction direction;
    Vector2 drag;      // pixels from the press
    Vector3 expected;  // unit direction of the push on the ground plane
};

class InfinitySteering : public testing::TestWithParam<SteerCase>
{
};

TEST_P(InfinitySteering, PushesAndTurnsAlongTheDrag)
{
    const SteerCase& c = GetParam();
    Scene scene;
    scene.System<Physics::PhysicsWorld>();
    SceneObject& object = scene.CreateObject("Steered");
    auto& body = object.AddComponent<Physics::RigidBody>(Physics::BodySettings{.useGravity = false});
    auto& controls = object.AddComponent<InfinityControls>(
        InfinityControls::Settings{.direction = c.direction, .setLookAt = true});
    scene.StepFrame();

    scene.GetPointers().QueuePress(0, START);
    scene.StepFrame();
    EXPECT_EQ(controls.GetMoveDirecrtion(), Vector3(0.0f)); // no drag yet: no push, no NaN
    scene.GetPointers().QueueMove(0, START + c.drag);
    scene.StepFrames(30);

    // The direction is the drag's, unscaled by the inversion; the push and the heading carry the inversion.
    const Vector3 dragDirection = controls.GetMoveDirecrtion();
    const auto factor = static_cast<float>(static_cast<int>(c.direction));
    EXPECT_NEAR(glm::length(dragDirection * factor - c.expected), 0.0f, 1e-4f);
    const Vector3 velocity = body.Velocity();
    ASSERT_GT(glm::length(velocity), 0.0f);
    EXPECT_NEAR(glm::length(glm::normalize(velocity) - c.expected), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(object.GetTransform().Forward() - c.expected), 0.0f, 1e-3f);

    // Released: no direction, and the speed it had stays (no push either way).
    scene.GetPointers().QueueRelease(0, START + c.drag);
    scene.StepFrame();
    const Vector3 released = body.Velocity();
    scene.StepFrames(5);
    EXPECT_EQ(controls.GetMoveDirecrtion(), Vector3(0.0f));
    EXPECT_NEAR(glm::length(body.Velocity() - released), 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    InfinityControls, InfinitySteering,
    testing::Values(
        SteerCase{"RightDragPushesRight", InfinityControls::Direction::NON_INVERT, {100.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        SteerCase{"InvertedRightDragPushesLeft", InfinityControls::Direction::INVERT, {100.0f, 0.0f},
                  {-1.0f, 0.0f, 0.0f}},
        SteerCase{"UpDragPushesForward", InfinityControls::Direction::NON_INVERT, {0.0f, 100.0f}, {0.0f, 0.0f, 1.0f}},
        SteerCase{"InvertedUpDragPushesBack", InfinityControls::Direction::INVERT, {0.0f, 100.0f},
                  {0.0f, 0.0f, -1.0f}}),
    [](const testing::TestParamInfo<SteerCase>& param) { return std::string(param.param.name); });

} // namespace
