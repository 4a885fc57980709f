// Steers the scoop along a path with the finger. The scoop controller turns the finger's movement in one frame into
// the velocity it wants (one screen width of movement is `sensitivity` world units) and follows that velocity
// within its acceleration limit; so each frame the pilot looks where the scoop really is, picks the point a little
// further along the path, and moves the finger by what asks for a steady speed towards that point. Errors of the
// last frame (the lag of the acceleration limit, the scoop held at the tub's edge) are corrected in the next.
// World positions here are (x, z) pairs in the tub's horizontal plane; finger movements are screen pixels, x to the
// right and y up, which the controller maps to world x and z.
#pragma once

#include "Engine/Base/Maths.h"

#include <vector>

class ScoopPilot
{
public:
    struct Settings
    {
        // World units per second along the path: slow enough that the ball's strip follows the path closely.
        float speed = 3.0f;
        // World units ahead of the scoop's nearest path point that it is steered at.
        float lookAhead = 0.35f;
        // Screen pixels of finger movement per world unit of scoop travel (screen width / sensitivity).
        float pixelsPerWorldUnit = 36.0f;
    };

    ScoopPilot() = default;
    ScoopPilot(std::vector<Engine::Vector2> path, const Settings& settings);

    // The finger's movement for this frame, in pixels, from where the scoop stands now (world x, z) and the
    // frame's time.
    Engine::Vector2 Step(Engine::Vector2 scoop, float dt);
    // World units along the path of the point nearest the scoop, as of the last step; it never goes back.
    float Progress() const { return m_progress; }
    float Length() const { return m_length; }
    const std::vector<Engine::Vector2>& Path() const { return m_path; }

    // The finger movement that asks the controller for `velocity` (world units per second) over `dt`.
    static Engine::Vector2 FingerMoveFor(Engine::Vector2 velocity, float dt, float pixelsPerWorldUnit);
    // A velocity towards `to` of at most `maxSpeed` that slows down as it arrives, reaching it in about
    // `settleSeconds` from close by.
    static Engine::Vector2 VelocityTowards(Engine::Vector2 from, Engine::Vector2 to, float maxSpeed,
                                           float settleSeconds);

private:
    Engine::Vector2 PointAt(float distance) const;

    std::vector<Engine::Vector2> m_path;
    // Path length up to each point.
    std::vector<float> m_distances;
    float m_length = 0.0f;
    float m_progress = 0.0f;
    Settings m_settings;
};
