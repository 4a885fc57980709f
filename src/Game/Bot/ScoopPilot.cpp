#include "Game/Bot/ScoopPilot.h"

#include <algorithm>
#include <cmath>

using Engine::Vector2;

namespace
{
// How far along the path the nearest point may be looked for from the last one: the scoop cannot have gone
// further than this in one frame, and a path that passes close to itself further on is not mistaken for here.
constexpr float SEARCH_AHEAD = 1.0f;
} // namespace

ScoopPilot::ScoopPilot(std::vector<Vector2> path, const Settings& settings)
    : m_path(std::move(path)), m_settings(settings)
{
    m_distances.reserve(m_path.size());
    for (size_t i = 0; i < m_path.size(); ++i)
    {
        m_length += i == 0 ? 0.0f : glm::length(m_path[i] - m_path[i - 1]);
        m_distances.push_back(m_length);
    }
}

Vector2 ScoopPilot::PointAt(float distance) const
{
    if (m_path.empty())
    {
        return Vector2(0.0f);
    }
    for (size_t i = 1; i < m_path.size(); ++i)
    {
        if (distance <= m_distances[i])
        {
            const float legLength = m_distances[i] - m_distances[i - 1];
            const float t = legLength > 0.0f ? (distance - m_distances[i - 1]) / legLength : 0.0f;
            return m_path[i - 1] + (m_path[i] - m_path[i - 1]) * std::clamp(t, 0.0f, 1.0f);
        }
    }
    // Beyond the end the path runs on in its last leg's direction.
    if (m_path.size() >= 2)
    {
        const Vector2 last = m_path.back() - m_path[m_path.size() - 2];
        const float legLength = glm::length(last);
        if (legLength > 0.0f)
        {
            return m_path.back() + last / legLength * (distance - m_length);
        }
    }
    return m_path.back();
}

Vector2 ScoopPilot::Step(Vector2 scoop, float dt)
{
    if (m_path.empty() || dt <= 0.0f)
    {
        return Vector2(0.0f);
    }
    // The nearest point on the path, from the last one up to SEARCH_AHEAD on.
    float bestDistance = m_progress;
    float bestGap = glm::length(scoop - PointAt(m_progress));
    for (size_t i = 1; i < m_path.size(); ++i)
    {
        const float start = m_distances[i - 1];
        const float end = m_distances[i];
        if (end < m_progress || start > m_progress + SEARCH_AHEAD)
        {
            continue;
        }
        const Vector2 leg = m_path[i] - m_path[i - 1];
        const float legLength = end - start;
        const float t = legLength > 0.0f ? glm::dot(scoop - m_path[i - 1], leg) / (legLength * legLength) : 0.0f;
        const float along =
            std::clamp(start + std::clamp(t, 0.0f, 1.0f) * legLength, m_progress, m_progress + SEARCH_AHEAD);
        const float gap = glm::length(scoop - PointAt(along));
        if (gap < bestGap)
        {
            bestGap = gap;
            bestDistance = along;
        }
    }
    // Past the last point the scoop carries on along the last leg.
    if (m_path.size() >= 2 && m_progress >= m_length - SEARCH_AHEAD)
    {
        const Vector2 leg = m_path.back() - m_path[m_path.size() - 2];
        const float legLength = glm::length(leg);
        if (legLength > 0.0f)
        {
            const float beyond = m_length + glm::dot(scoop - m_path.back(), leg / legLength);
            if (beyond > bestDistance)
            {
                bestDistance = beyond;
            }
        }
    }
    m_progress = std::max(m_progress, bestDistance);

    const Vector2 aim = PointAt(m_progress + m_settings.lookAhead);
    const Vector2 towards = aim - scoop;
    const float gap = glm::length(towards);
    const Vector2 velocity = gap > 1e-5f ? towards / gap * m_settings.speed : Vector2(0.0f);
    return FingerMoveFor(velocity, dt, m_settings.pixelsPerWorldUnit);
}

Vector2 ScoopPilot::FingerMoveFor(Vector2 velocity, float dt, float pixelsPerWorldUnit)
{
    return velocity * dt * pixelsPerWorldUnit;
}

Vector2 ScoopPilot::VelocityTowards(Vector2 from, Vector2 to, float maxSpeed, float settleSeconds)
{
    const Vector2 towards = to - from;
    const float gap = glm::length(towards);
    if (gap <= 1e-5f)
    {
        return Vector2(0.0f);
    }
    const float speed = std::min(maxSpeed, gap / std::max(settleSeconds, 1e-3f));
    return towards / gap * speed;
}
