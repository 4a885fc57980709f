// Turns a quick straight drag of pointer 0 into one of four swipe callbacks. A swipe counts when it is longer than
// m_minDist pixels and faster than m_minSpeed pixels per second (both strict) and within m_maxAngleDiff degrees of
// an axis; horizontal is tested first, so with an angle above 45 a diagonal reads as horizontal.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Scene/Component.h"

#include <functional>

namespace VLGameplay
{

class SwipeDetector : public Engine::Component
{
public:
    using Callback = std::function<void()>;

    // Editor data.
    struct Settings
    {
        float maxAngleDiff = 45.0f; // degrees
        float minDist = 60.0f;      // pixels
        float minSpeed = 1500.0f;   // pixels per second
        Callback onSwipeUp;
        Callback onSwipeDown;
        Callback onSwipeLeft;
        Callback onSwipeRight;
    };

    SwipeDetector() = default;
    explicit SwipeDetector(Settings settings);

    void OnFrame() override;

private:
    static void Invoke(const Callback& callback);

    float m_maxAngleDiff = 45.0f;
    float m_minDist = 60.0f;
    float m_minSpeed = 1500.0f;
    Callback m_onSwipeUp;
    Callback m_onSwipeDown;
    Callback m_onSwipeLeft;
    Callback m_onSwipeRight;
    Engine::Vector2 m_startPos{0.0f};
    float m_mouseDownTime = 0.0f; // scaled seconds since the start
};

} // namespace VLGameplay
