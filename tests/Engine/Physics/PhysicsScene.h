// A headless scene with a physics world, and small builders for the objects physics tests need: a box ground, balls,
// boxes, and a component that writes down the contacts it hears.
#pragma once

#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/Contact.h"
#include "Engine/Physics/ConvexMeshCollider.h"
#include "Engine/Physics/Layers.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Physics/TriangleMeshCollider.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace PhysicsTesting
{
using namespace Engine;
using namespace Engine::Physics;

// Writes down every contact begin it hears; `react` runs inside the callback.
class ContactRecorder : public Component
{
public:
    struct Heard
    {
        std::string other;
        Vector3 normal{0.0f};
        Vector3 relativeVelocity{0.0f};
        int points = 0;
        std::int64_t step = 0;
    };

    void OnContactBegin(const Contact& contact) override
    {
        heard.push_back({contact.otherObject->Name(), contact.normal, contact.relativeVelocity,
                         static_cast<int>(contact.points.size()), GetScene().System<PhysicsWorld>().StepCount()});
        if (react)
        {
            react(contact);
        }
    }

    int CountFrom(const std::string& other) const
    {
        int count = 0;
        for (const Heard& h : heard)
        {
            count += h.other == other ? 1 : 0;
        }
        return count;
    }

    std::vector<Heard> heard;
    std::function<void(const Contact&)> react;
};

// Runs a function in each of its physics steps (frame step 4, before the physics world).
class StepHook : public Component
{
public:
    explicit StepHook(std::function<void(StepHook&)> step) : m_step(std::move(step)) {}
    void OnPhysicsStep() override { m_step(*this); }

private:
    std::function<void(StepHook&)> m_step;
};

class PhysicsScene : public testing::Test
{
protected:
    ~PhysicsScene() override { Layers::ResetToDefaults(); }

    PhysicsWorld& World() { return scene.System<PhysicsWorld>(); }

    // A static box whose top face lies at `top`.
    SceneObject& Ground(float top = 0.0f, const std::string& name = "Ground")
    {
        SceneObject& ground = scene.CreateObject(name);
        ground.GetTransform().SetPosition({0.0f, top - 0.5f, 0.0f});
        ground.AddComponent<BoxCollider>(Vector3(40.0f, 1.0f, 40.0f));
        return ground;
    }

    SceneObject& Ball(const Vector3& position, float radius = 0.5f, const BodySettings& body = {},
                      const std::string& name = "Ball")
    {
        SceneObject& ball = scene.CreateObject(name);
        ball.GetTransform().SetPosition(position);
        ball.AddComponent<SphereCollider>(radius);
        ball.AddComponent<RigidBody>(body);
        return ball;
    }

    // A box; with `body` it gets a rigid body, without one it is static.
    SceneObject& Box(const Vector3& position, const Vector3& size, const std::string& name,
                     const BodySettings* body = nullptr)
    {
        SceneObject& box = scene.CreateObject(name);
        box.GetTransform().SetPosition(position);
        box.AddComponent<BoxCollider>(size);
        if (body != nullptr)
        {
            box.AddComponent<RigidBody>(*body);
        }
        return box;
    }

    void Frames(int count) { scene.StepFrames(count); }

    Scene scene;
};

inline std::vector<Vector3> CubePoints(float half)
{
    std::vector<Vector3> points;
    for (int i = 0; i < 8; ++i)
    {
        points.emplace_back((i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? half : -half);
    }
    return points;
}

} // namespace PhysicsTesting
