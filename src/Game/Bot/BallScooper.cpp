/*
 * Carries out one planned ball as a small state machine. Begin turns the planner's UV path into
 * world points and sets the phase, and Step then runs once a frame and hands over to the approach,
 * the hold or the cut. Strokes, hold and cut share one scale of pixels per world unit, so finger
 * offsets match scoop travel. Begin has to come before Step has any effect, and the work is over
 * when the phase reaches Done, by success, by giving up or through Abort.
 */
#include "Game/Bot/BallScooper.h"

#include "Engine/Input/Pointers.h"
#include "Engine/Render/Texture.h"
#include "Game/Scoop/ScoopController.h"
#include "Game/Scooping/DepthMap.h"
#include "Game/Scooping/IceCreamBall.h"
#include "Game/Scooping/IceCreamBallTexture.h"
#include "Game/Scooping/Surface.h"

#include <algorithm>
#include <array>

using Engine::Vector2;
using Engine::Vector3;

namespace
{
Vector2 Flat(const Vector3& world)
{
    // World z becomes the second component: positions, path and press points are all compared in
    // this plane, and height is dropped.
    return {world.x, world.z};
}

// Pixels kept clear of the screen's edges when the finger goes down.
constexpr float SCREEN_MARGIN = 24.0f;
} // namespace

BallScooper::BallScooper(Parts parts, Settings settings) : m_parts(std::move(parts)), m_settings(settings) {}

Vector2 BallScooper::ScoopPosition() const
{
    return Flat(m_parts.scoopController->Position());
}

float BallScooper::PixelsPerWorldUnit(const Engine::Pointers& pointers) const
{
    // A screen 1920 pixels wide with a sensitivity of 15 gives 128 pixels per world unit. The
    // lower bound keeps a zero sensitivity from dividing by zero.
    return static_cast<float>(pointers.ScreenSize().x) / std::max(1e-3f, m_settings.sensitivity);
}

void BallScooper::Begin(const OrderPlanner::Target& target, const std::shared_ptr<Engine::Texture>& flavours,
                        const std::vector<Engine::Colour>& palette)
{
    const Surface& surface = *m_parts.surface;
    const IceCreamBall& ball = *m_parts.iceCreamBall;
    // The map is read again only when the texture or the palette's size changes, since matching
    // every pixel is needless work for each ball. A null texture gives an empty map, for which the
    // planner returns an empty plan.
    if (flavours != m_mappedTexture || m_map.PaletteSize() != static_cast<int>(palette.size()))
    {
        m_mappedTexture = flavours;
        m_map = flavours ? FlavourMap(*flavours, palette) : FlavourMap();
    }

    // The ball's own numbers, whatever the editor made of them.
    OrderPlanner::Settings plannerSettings = m_settings.planner;
    plannerSettings.ball = {
        .sampleSpacing = ball.m_distanceBetweenUVSamples,
        .stripHalfWidth = ball.m_rayCastersRadius,
        .startSize = ball.m_ballStartSize,
        .growthRate = ball.m_ballGrowthRate,
        .ballPhaseDistance = IceCreamBall::CURL_TO_BALL_TRANSITION_DISTANCE,
    };
    plannerSettings.worldPerUV = surface.m_meshSize;
    // Overrides whatever extension the planner's settings hold, so that the predicted release and
    // the one in StepCut use the same distance.
    plannerSettings.extension = m_settings.extension;
    const OrderPlanner planner(plannerSettings);

    const DepthMap& depthMap = *DepthMap::Instance();
    const OrderPlanner::DugCells dug{
        .width = DepthMap::MAP_X_DIM, .height = DepthMap::MAP_Y_DIM, .depth = depthMap.DepthArray()};
    const Vector2 scoopUV = surface.UVFromWorldSpace(m_parts.scoopController->Position());
    m_plan = planner.MakePlan(m_map, dug, target, scoopUV);

    m_worldPath.clear();
    for (const Vector2& uv : m_plan.path)
    {
        // Converted once here, because the approach and the pilot compare the path with the
        // scoop's world position.
        m_worldPath.push_back(Flat(surface.WorldSpaceFromUV(uv)));
    }
    m_heldSeconds = 0.0f;
    // A negative value means that the ball has not turned yet; zero would be a possible distance.
    m_distanceAtBall = -1.0f;
    // StepApproach reads the path's first point unchecked, so an empty path must never reach
    // Approach.
    m_phase = m_worldPath.empty() ? Phase::Done : Phase::Approach;
}

Vector2 BallScooper::PressPoint(Vector2 scoop, Engine::Vector2Int screenSize, const FreeSpot& freeSpot) const
{
    const Vector2 screen(screenSize);
    const Vector2 tubCentre = Flat(m_parts.surface->WorldSpaceFromUV({0.5f, 0.5f}));
    const float pixelsPerUnit = screen.x / std::max(1e-3f, m_settings.sensitivity);
    const Vector2 low(SCREEN_MARGIN);
    const Vector2 high = screen - Vector2(SCREEN_MARGIN);
    // On a 1920 by 1080 screen at 128 pixels per unit, a scoop 2 units to the right of the tub's
    // centre gives x = 960 + 256 = 1216. The clamp holds the point inside the margin.
    const Vector2 ideal = glm::clamp(screen * 0.5f + (scoop - tubCentre) * pixelsPerUnit, low, high);
    if (!freeSpot || freeSpot(ideal))
    {
        return ideal;
    }
    // Something takes presses there (a button): the nearest free point on rings around it.
    constexpr std::array<float, 6> RINGS{40.0f, 80.0f, 120.0f, 170.0f, 230.0f, 300.0f};
    constexpr int SPOKES = 12;
    for (const float radius : RINGS)
    {
        for (int spoke = 0; spoke < SPOKES; ++spoke)
        {
            const float angle = 2.0f * Engine::Maths::PI * static_cast<float>(spoke) / SPOKES;
            // Twelve spokes lie 30 degrees apart, tried from the smallest ring outwards, so the
            // first free hit is on the nearest ring that has one. Clamping comes before the test,
            // so that the point tested is the point pressed.
            const Vector2 candidate = glm::clamp(ideal + radius * Vector2(std::cos(angle), std::sin(angle)), low, high);
            if (freeSpot(candidate))
            {
                return candidate;
            }
        }
    }
    // With no free point on any ring the ideal one is used all the same, so the caller always gets
    // a position.
    return ideal;
}

void BallScooper::Step(Engine::Pointers& pointers, BotFinger& finger, float dt, const FreeSpot& freeSpot)
{
    switch (m_phase)
    {
    case Phase::Idle:
    case Phase::Done:
        return;
    case Phase::Approach:
        StepApproach(pointers, finger, dt, freeSpot);
        return;
    case Phase::Hold:
        // Normally the finger is already down from StepApproach; if it was lifted meanwhile, it is
        // pressed again and the wait for the scoop goes on.
        if (!finger.IsDown())
        {
            finger.Press(pointers, PressPoint(ScoopPosition(), pointers.ScreenSize(), freeSpot));
            return;
        }
        // The scoop went down in the last frame: the cut begins with this frame's movement.
        if (m_parts.scoopController->IsDrawing())
        {
            m_phase = Phase::Cut;
            m_pilot = ScoopPilot(m_worldPath, {.speed = m_settings.pilot.speed,
                                               .lookAhead = m_settings.pilot.lookAhead,
                                               .pixelsPerWorldUnit = PixelsPerWorldUnit(pointers)});
            StepCut(pointers, finger, dt);
        }
        return;
    case Phase::Cut:
        StepCut(pointers, finger, dt);
        return;
    }
}

void BallScooper::StepApproach(Engine::Pointers& pointers, BotFinger& finger, float dt, const FreeSpot& freeSpot)
{
    const Vector2 scoop = ScoopPosition();
    const Vector2 start = m_worldPath.front();
    const float gap = glm::length(start - scoop);
    if (!finger.IsDown())
    {
        // Arrival is judged only while the finger is up, so a stroke that gets there is released
        // first, and the hold starts with a fresh press on a later frame.
        if (gap <= m_settings.arriveDistance)
        {
            m_phase = Phase::Hold;
            finger.Press(pointers, PressPoint(scoop, pointers.ScreenSize(), freeSpot));
            return;
        }
        finger.Press(pointers, PressPoint(scoop, pointers.ScreenSize(), freeSpot));
        // The press frame moves nothing and starts the count at zero, so each stroke has its own
        // time limit.
        m_heldSeconds = 0.0f;
        return;
    }
    m_heldSeconds += dt;
    // A stroke ends well before the hold would lower the scoop, or once it is there: letting go stops the scoop
    // where it stands.
    const float strokeSeconds = m_settings.strokeShareOfHold * m_parts.scoopController->DelayBeforeDraw();
    // Adding dt looks one frame ahead, so the finger lifts before the limit and not after it. With
    // a delay of 0.5 s and a share of 0.7 the limit is 0.35 s: at 0.1 s a frame the finger still
    // moves at 0.2 s held and lifts at 0.3 s.
    if (m_heldSeconds + dt >= strokeSeconds || gap <= m_settings.arriveDistance)
    {
        finger.Release(pointers);
        return;
    }
    // Slow enough near the start that the scoop does not run past it within a frame.
    const Vector2 velocity = ScoopPilot::VelocityTowards(scoop, start, m_settings.approachSpeed, 0.1f);
    finger.MoveBy(pointers, ScoopPilot::FingerMoveFor(velocity, dt, PixelsPerWorldUnit(pointers)));
}

void BallScooper::StepCut(Engine::Pointers& pointers, BotFinger& finger, float dt)
{
    const IceCreamBall& ball = *m_parts.iceCreamBall;
    if (!m_parts.scoopController->IsDrawing())
    {
        // Something else stopped the cut (the scoop was blocked, its time ran out): nothing more to do.
        finger.Release(pointers);
        m_phase = Phase::Done;
        return;
    }
    // Latched on the first frame the ball is ready; later frames measure the extension from this
    // fixed distance.
    if (ball.BallIsReady() && m_distanceAtBall < 0.0f)
    {
        m_distanceAtBall = ball.DistanceTravelled();
    }
    // A ball that turned at 3.0 units with an extension of 0.4 is released on the first frame at
    // 3.4 or more.
    const bool painted =
        m_distanceAtBall >= 0.0f && ball.DistanceTravelled() >= m_distanceAtBall + m_settings.extension;
    // Ends the cut even if the ball never turns, for instance when too little of the path ran over
    // ice cream.
    const bool lost = m_pilot.Progress() > m_pilot.Length() + m_settings.giveUpBeyondPath;
    if (painted || lost)
    {
        finger.Release(pointers);
        m_phase = Phase::Done;
        return;
    }
    finger.MoveBy(pointers, m_pilot.Step(ScoopPosition(), dt));
}

void BallScooper::Abort(Engine::Pointers& pointers, BotFinger& finger)
{
    // Release does nothing when the finger is up, so this may be called in any phase.
    finger.Release(pointers);
    m_phase = Phase::Done;
}

std::vector<float> BallScooper::MeasureBall(const std::vector<Engine::Colour>& palette) const
{
    std::vector<IceCreamBallTexture::ColourPercentage> census;
    census.reserve(palette.size());
    for (const Engine::Colour& colour : palette)
    {
        // One entry for each palette colour, in palette order, ready for the census to count into.
        census.emplace_back(colour);
    }
    std::vector<float> shares;
    if (census.empty())
    {
        return shares;
    }
    m_parts.iceCreamBallTexture->CountUpColours(census);
    for (const auto& entry : census)
    {
        shares.push_back(entry.percentage);
    }
    return shares;
}
