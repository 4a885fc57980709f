// The scene's animation step (frame step 7): advances every enabled controller of an active object, in the order
// the controllers were created. Controllers join when they are created and leave when they are destroyed; the
// system holds them by reference, so a destroyed controller is never reached.
#pragma once

#include "Engine/Scene/Object.h"
#include "Engine/Scene/Scene.h"

#include <vector>

namespace Engine
{

class AnimationController;

class AnimationSystem : public SceneSystem
{
public:
    explicit AnimationSystem(Scene& scene) : m_scene(scene) {}

    void Animate(float deltaTime) override;

    void Register(AnimationController& controller);
    void Unregister(AnimationController& controller);
    // The controllers that take part, alive or not yet pruned, in creation order.
    int ControllerCount() const { return static_cast<int>(m_controllers.size()); }
    Scene& GetScene() const { return m_scene; }

private:
    Scene& m_scene;
    std::vector<Ref<AnimationController>> m_controllers;
};

} // namespace Engine
