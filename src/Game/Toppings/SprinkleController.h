// The sprinkle spawner on each cone: while the toppings controller has it sprinkling, it creates the active
// topping's pieces at its rate (whole pieces per frame, the fraction carried over to the next frame and the next
// shake) at random points of a ball around itself, as its own children, so that they move with the cone and go
// with it. One-shot pieces are placed under it too.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Object.h"
#include "Game/Toppings/Topping.h"

namespace Engine
{
class SceneObject;
class Template;
} // namespace Engine

class SprinkleController : public Engine::Component
{
public:
    // Editor data.
    struct Settings
    {
        // Added to every spawn position (world units).
        Engine::Vector3 offset{0.0f};
        // The shaker model that belongs to this controller.
        Engine::Ref<Engine::SceneObject> shaker;
    };

    SprinkleController() = default;
    explicit SprinkleController(const Settings& settings);

    // Spawns `topping`'s pieces from now on (true) or stops (false). The timer is left as it is: a fraction of a
    // piece from one shake counts towards the next.
    void DoSprinkling(const ToppingRef& topping, bool sprinkle);
    // Whether any template of the active topping is a one-shot piece.
    bool IsAnyACherry() const;
    Engine::SceneObject* GetShakerTemplate() const { return m_shaker.Get(); }
    // Destroys every piece under the controller (one-shots too), the last child first, and stops sprinkling.
    void Reset();
    // Disables the Sprinkle component of every child, the last first: falling pieces stay where they are.
    void TurnOffChildScripts();

    void OnFrame() override;

    // What it is doing, for the tests and the debug overlay.
    const Engine::Vector3& Offset() const { return m_offset; }
    float Timer() const { return m_timer; }
    bool IsSprinkling() const { return m_sprinkling; }
    const ToppingRef& ActiveTopping() const { return m_activeTopping; }

    // The template registered at `path`, or none (reported once in the log) for a path nothing is registered at.
    static const Engine::Template* FindPieceTemplate(const std::string& path);

private:
    void SpawnPiece(const Engine::Vector3& centre, float radius);

    Engine::Vector3 m_offset{0.0f};
    Engine::Ref<Engine::SceneObject> m_shaker;
    // The accumulated fraction of the next piece.
    float m_timer = 0.0f;
    bool m_sprinkling = false;
    ToppingRef m_activeTopping;
};
