#include "Gameplay/Input/SwipeDetector.h"

#include "Engine/Scene/Scene.h"

#include <cmath>
#include <utility>

namespace VLGameplay
{

namespace
{
// The angle between two unit vectors in degrees. The dot product is clamped: rounding can push it a hair past 1,
// which would turn a perfectly straight swipe into NaN.
float AngleBetween(Engine::Vector2 a, Engine::Vector2 b)
{
    return std::acos(Engine::Maths::Clamp(glm::dot(a, b), -1.0f, 1.0f)) * Engine::Maths::RAD_TO_DEG;
}
} // namespace

SwipeDetector::SwipeDetector(Settings settings)
    : m_maxAngleDiff(settings.maxAngleDiff), m_minDist(settings.minDist), m_minSpeed(settings.minSpeed),
      m_onSwipeUp(std::move(settings.onSwipeUp)), m_onSwipeDown(std::move(settings.onSwipeDown)),
      m_onSwipeLeft(std::move(settings.onSwipeLeft)), m_onSwipeRight(std::move(settings.onSwipeRight))
{
}

void SwipeDetector::OnFrame()
{
    const Engine::Pointers& pointers = GetScene().GetPointers();
    const float now = GetScene().GetClock().Time();
    if (pointers.GetDown(0))
    {
        m_startPos = pointers.Position(0);
        m_mouseDownTime = now;
    }
    if (!pointers.GetUp(0))
    {
        return;
    }
    const Engine::Vector2 d = pointers.Position(0) - m_startPos;
    const float distance = glm::length(d);
    // A press and release in the same frame has no time and no distance: 0 / 0 compares false, so nothing fires.
    const float speed = distance / (now - m_mouseDownTime);
    if (!(speed > m_minSpeed && distance > m_minDist))
    {
        return;
    }

    const Engine::Vector2 n = d / distance;
    const float alpha = AngleBetween(n, {-1.0f, 0.0f});
    if (alpha < m_maxAngleDiff)
    {
        Invoke(m_onSwipeLeft);
        return;
    }
    if (180.0f - alpha < m_maxAngleDiff)
    {
        Invoke(m_onSwipeRight);
        return;
    }
    const float beta = AngleBetween(n, {0.0f, 1.0f});
    if (beta < m_maxAngleDiff)
    {
        Invoke(m_onSwipeUp);
    }
    else if (180.0f - beta < m_maxAngleDiff)
    {
        Invoke(m_onSwipeDown);
    }
}

void SwipeDetector::Invoke(const Callback& callback)
{
    if (callback)
    {
        callback();
    }
}

} // namespace VLGameplay
