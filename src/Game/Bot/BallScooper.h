// The player bot's hand for one ball: plans the cut over the current level's flavour map (OrderPlanner), brings the
// scoop to the start of the cut with short strokes that end before the hold lowers it, holds the finger still until
// the scoop is down, drags it along the path (ScoopPilot) until the ball has turned and a little beyond, so that
// the painter has painted it, and lifts the finger. Every frame it reads where the scoop is and what the ball has
// done; all it does is move pointer 0.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Scene/Object.h"
#include "Game/Bot/BotFinger.h"
#include "Game/Bot/FlavourMap.h"
#include "Game/Bot/OrderPlanner.h"
#include "Game/Bot/ScoopPilot.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine
{
class Pointers;
class Texture;
} // namespace Engine

class IceCreamBall;
class IceCreamBallTexture;
class ScoopController;
class Surface;

class BallScooper
{
public:
    // What the hand reads.
    struct Parts
    {
        Engine::Ref<ScoopController> scoopController;
        Engine::Ref<IceCreamBall> iceCreamBall;
        Engine::Ref<IceCreamBallTexture> iceCreamBallTexture;
        Engine::Ref<Surface> surface;
    };

    struct Settings
    {
        // World units per screen width of finger movement: the scoop controller's sensitivity.
        float sensitivity = 15.0f;
        ScoopPilot::Settings pilot;
        // The strokes that bring the scoop to the start: their top speed, and the share of the controller's hold
        // after which a stroke ends, well before the scoop would go down.
        float approachSpeed = 6.0f;
        float strokeShareOfHold = 0.7f;
        // World units from the start at which the scoop counts as there.
        float arriveDistance = 0.06f;
        // World units dragged on after the ball has turned: the painter's first paint needs a frame of scooping.
        float extension = 0.4f;
        // World units beyond the path's end after which the hand gives up on the ball turning.
        float giveUpBeyondPath = 2.5f;
        OrderPlanner::Settings planner;
    };

    enum class Phase
    {
        Idle,
        Approach, // short strokes to the start of the cut
        Hold,     // finger down and still until the scoop goes down
        Cut,      // along the path
        Done,     // the finger is up; the ball is ready, or the hand gave up
    };

    // Where the finger may go down for a stroke or the hold: true when a press there reaches nothing but the scoop.
    using FreeSpot = std::function<bool(Engine::Vector2 pixel)>;

    BallScooper() = default;
    BallScooper(Parts parts, Settings settings);

    // Plans a cut for `target` from where the scoop stands, over the flavour map `flavours` with `palette`.
    void Begin(const OrderPlanner::Target& target, const std::shared_ptr<Engine::Texture>& flavours,
               const std::vector<Engine::Colour>& palette);
    // One frame of the hand, at the start of the frame (the bot's pointer source): moves `finger` on `pointers`.
    // `dt` is the frame's time.
    void Step(Engine::Pointers& pointers, BotFinger& finger, float dt, const FreeSpot& freeSpot);
    // Lets go at once and stops.
    void Abort(Engine::Pointers& pointers, BotFinger& finger);

    Phase GetPhase() const { return m_phase; }
    bool IsDone() const { return m_phase == Phase::Done; }
    const OrderPlanner::Plan& GetPlan() const { return m_plan; }
    // The ball's shares by palette colour as the judging will count them (the colour census of its flavour pixels).
    std::vector<float> MeasureBall(const std::vector<Engine::Colour>& palette) const;
    // Where the tub's world (x, z) lands on the screen when the finger goes down for the scoop standing at `scoop`:
    // the tub laid over the screen's middle at the finger's scale, so that every path stays on the screen.
    Engine::Vector2 PressPoint(Engine::Vector2 scoop, Engine::Vector2Int screenSize, const FreeSpot& freeSpot) const;

private:
    Engine::Vector2 ScoopPosition() const;
    float PixelsPerWorldUnit(const Engine::Pointers& pointers) const;
    void StepApproach(Engine::Pointers& pointers, BotFinger& finger, float dt, const FreeSpot& freeSpot);
    void StepCut(Engine::Pointers& pointers, BotFinger& finger, float dt);

    Parts m_parts;
    Settings m_settings;
    Phase m_phase = Phase::Idle;
    OrderPlanner::Plan m_plan;
    std::vector<Engine::Vector2> m_worldPath;
    ScoopPilot m_pilot;
    // The flavour map read once per texture.
    std::shared_ptr<Engine::Texture> m_mappedTexture;
    FlavourMap m_map;
    float m_heldSeconds = 0.0f;
    float m_distanceAtBall = -1.0f;
};
