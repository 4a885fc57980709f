// Rests a one-shot piece (the cherry) on the ball it is placed on. The piece is placed at the top ball's centre and
// tilted about it; its model stands out along the piece's up axis. Balls come in many sizes, so before the piece
// is first drawn this finds the surface along that axis (the ball, or sprinkles already on it) and moves the model
// and the piece's collider out to sit on it, a little sunk in. Nothing is moved when no surface is found.
#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Object.h"

namespace Engine
{
class SceneObject;
}

class OneShotSeat : public Engine::Component
{
public:
    // Editor data.
    struct Settings
    {
        // The part that stands out from the ball's centre: the model, moved along the piece's up axis.
        Engine::Ref<Engine::SceneObject> model;
        // The model's radius, and the share of it that sinks into the surface.
        float radius = 0.3f;
        float sink = 0.25f;
        // How far out along the up axis the search for the surface starts.
        float reach = 6.0f;
    };

    explicit OneShotSeat(const Settings& settings);

    // The first of these that runs seats the piece: a piece made during a frame is seated before that frame is
    // drawn.
    void OnAfterFrame() override;
    void OnStart() override;

    // Seats it now. False when no surface was found along the axis.
    bool Seat();
    bool IsSeated() const { return m_seated; }

private:
    Engine::Ref<Engine::SceneObject> m_model;
    float m_radius;
    float m_sink;
    float m_reach;
    bool m_tried = false;
    bool m_seated = false;
};
