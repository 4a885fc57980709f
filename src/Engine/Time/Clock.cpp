#include "Engine/Time/Clock.h"

#include <algorithm>

namespace Engine
{

void Clock::BeginFrame(double realSeconds)
{
    const double elapsed = std::clamp(realSeconds, 0.0, MAXIMUM_FRAME_SECONDS);
    ++m_frameCount;
    m_unscaledDeltaTime = elapsed;
    m_deltaTime = elapsed * m_timeScale;
    m_realTime += elapsed;
    m_time += m_deltaTime;
    m_physicsAccumulator = std::min(m_physicsAccumulator + m_deltaTime, MAXIMUM_PHYSICS_SECONDS_PER_FRAME);
}

void Clock::SetFixedStep(float seconds)
{
    m_fixedStep = std::max(static_cast<double>(seconds), 1e-4);
}

bool Clock::TakePhysicsStep()
{
    // A little slack so that 1/60 s frames and a 1/60 s step give exactly one step per frame despite rounding.
    if (m_physicsAccumulator + 1e-9 < m_fixedStep)
    {
        return false;
    }
    m_physicsAccumulator = std::max(m_physicsAccumulator - m_fixedStep, 0.0);
    return true;
}

} // namespace Engine
