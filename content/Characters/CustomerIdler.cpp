#include "content/Characters/CustomerIdler.h"

#include "Engine/Base/Random.h"

#include <algorithm>

namespace Content::Customers
{

CustomerIdler::CustomerIdler(Settings settings) : m_settings(std::move(settings)) {}

bool CustomerIdler::IdlesAfter(const std::string& state) const
{
    return std::find(m_settings.idleAfter.begin(), m_settings.idleAfter.end(), state) != m_settings.idleAfter.end();
}

void CustomerIdler::OnFrame()
{
    VLCore::UIAnimator* animator = m_settings.animator.Get();
    if (animator == nullptr || m_settings.idles.empty())
    {
        return;
    }
    // Only once the state has finished and nobody waits on it or has asked for another: an idle never takes the
    // place of a state the game played.
    if (animator->IncomingState() != nullptr || animator->HasPendingCallback() || !animator->HasActiveAnimFinished())
    {
        return;
    }
    const std::string current = animator->GetCurrentAnim();
    if (!IdlesAfter(current))
    {
        return;
    }
    // Never the same idle twice running.
    const int count = static_cast<int>(m_settings.idles.size());
    int next = Engine::Random::Range(0, count);
    if (count > 1 && m_settings.idles[static_cast<size_t>(next)] == current)
    {
        next = (next + 1 + Engine::Random::Range(0, count - 1)) % count;
    }
    animator->PlayAnimation(m_settings.idles[static_cast<size_t>(next)]);
}

} // namespace Content::Customers
