// One piece of topping: a sprinkle that falls straight down on its own simple motion law until it reaches the first
// surface under the point where it appeared, freezes there and becomes ground for later pieces, so that sprinkles
// pile up; or a one-shot piece (the cherry) that never moves by itself. A falling piece that meets a landed one is
// handed to the rigid-body physics and tumbles off the pile; a piece touching the kill layer, or falling below
// height 0 without finding ground, is destroyed. The piece's template carries a collider and a rigid body (kinematic
// while it falls or rests) on the same object as this component.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Scene/Component.h"

class Sprinkle : public Engine::Component
{
public:
    static constexpr const char* SPRINKLE_LAYER = "Sprinkle";
    static constexpr const char* KILL_FLUID_PARTICLES_LAYER = "KillFluidParticles";
    // The height a ground that was not found has: the lowest float.
    static constexpr float NO_GROUND = -3.4028235e38f;

    // Editor data, per template.
    struct Settings
    {
        // Downward acceleration, world units per second squared.
        float gravity = 1600.0f;
        // Linear drag per second: the falling speed tends to gravity / airResistance (266.7 units per second).
        float airResistance = 6.0f;
        bool isAOneShot = false;
        // Whether spawners may give the piece a random rotation.
        bool allowRandomRotation = true;
        // The largest tilt in degrees of a one-shot placement on the top ball.
        float oneShotAngleLimit = 20.0f;
    };

    Sprinkle() = default;
    explicit Sprinkle(const Settings& settings);

    bool AllowRandomRotation() const { return m_allowRandomRotation; }
    bool IsACherry() const { return m_isAOneShot; }
    float OneShotAngleLimit() const { return m_oneShotAngleLimit; }

    // The first solid surface straight below the piece's position: the highest hit of a ray cast straight down
    // that passes through "Ignore Raycast", "JudgeTriggers" and the kill layer (landed pieces, on "Sprinkle", are
    // ground). With nothing below, y is NO_GROUND and x and z are the piece's own.
    Engine::Vector3 GroundPos() const;

    // Run-time state, for the tests and the debug overlay.
    const Engine::Vector3& GroundPosition() const { return m_groundPos; }
    const Engine::Vector3& Velocity() const { return m_velocity; }
    bool HasLanded() const { return m_landed; }

    void OnStart() override;
    void OnFrame() override;
    void OnContactBegin(const Engine::Physics::Contact& contact) override;

private:
    void Land();

    float m_gravity = 1600.0f;
    float m_airResistance = 6.0f;
    bool m_isAOneShot = false;
    bool m_allowRandomRotation = true;
    float m_oneShotAngleLimit = 20.0f;

    // Computed once, before the first frame: pieces that land later below this one do not change it.
    Engine::Vector3 m_groundPos{0.0f, NO_GROUND, 0.0f};
    // Only y is ever non-zero; positive is downward.
    Engine::Vector3 m_velocity{0.0f};
    bool m_landed = false;
    int m_sprinkleLayer = -1;
    int m_killFluidParticlesLayer = -1;
};
