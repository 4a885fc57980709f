// Frame and physics-step clocks of a scene: scaled game time, real time, the frame count, the fixed physics step
// and the target frame rate. Headless runs feed it a fixed 1/60 s per frame, so their time is exactly repeatable.
#pragma once

#include <cstdint>

namespace Engine
{

class Clock
{
public:
    static constexpr double HEADLESS_FRAME_SECONDS = 1.0 / 60.0;
    // A frame longer than this (a stall, a breakpoint) counts as this long, so the game never leaps.
    static constexpr double MAXIMUM_FRAME_SECONDS = 1.0 / 3.0;
    // The physics steps of one frame never take more than this much game time; the rest is dropped.
    static constexpr double MAXIMUM_PHYSICS_SECONDS_PER_FRAME = 1.0 / 3.0;

    // Starts a frame after `realSeconds` of real time (wall time in a window; a fixed step headless).
    void BeginFrame(double realSeconds);

    // Scaled seconds of this frame; during the physics steps, the fixed step.
    float DeltaTime() const { return static_cast<float>(m_inPhysicsStep ? m_fixedStep : m_deltaTime); }
    float UnscaledDeltaTime() const { return static_cast<float>(m_unscaledDeltaTime); }
    // Scaled seconds since the start.
    float Time() const { return static_cast<float>(m_time); }
    double TimeAsDouble() const { return m_time; }
    // Unscaled seconds since the start.
    float RealTime() const { return static_cast<float>(m_realTime); }
    double RealTimeAsDouble() const { return m_realTime; }
    std::int64_t FrameCount() const { return m_frameCount; }

    float TimeScale() const { return static_cast<float>(m_timeScale); }
    void SetTimeScale(float scale) { m_timeScale = scale < 0.0f ? 0.0 : scale; }

    float FixedStep() const { return static_cast<float>(m_fixedStep); }
    void SetFixedStep(float seconds);

    // Recorded for the platform layer, which paces the window build to it (0 or less: as fast as vsync allows).
    int TargetFrameRate() const { return m_targetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond) { m_targetFrameRate = framesPerSecond; }

    // Takes one due physics step from the accumulator, if there is one.
    bool TakePhysicsStep();
    bool IsInPhysicsStep() const { return m_inPhysicsStep; }
    void SetInPhysicsStep(bool inStep) { m_inPhysicsStep = inStep; }

private:
    double m_deltaTime = 0.0;
    double m_unscaledDeltaTime = 0.0;
    double m_time = 0.0;
    double m_realTime = 0.0;
    double m_timeScale = 1.0;
    double m_fixedStep = 1.0 / 60.0;
    double m_physicsAccumulator = 0.0;
    std::int64_t m_frameCount = 0;
    int m_targetFrameRate = -1;
    bool m_inPhysicsStep = false;
};

} // namespace Engine
