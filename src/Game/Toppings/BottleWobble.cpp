#include "Game/Toppings/BottleWobble.h"

#include "Engine/Scene/Scene.h"
#include "Game/Toppings/ToppingsController.h"

#include <cmath>

namespace
{
// Tuned: about a tenth of a second to get going or to settle; quicker and the bottle twitches, slower and the
// squeeze lags behind the sauce.
constexpr float EASE_PER_SECOND = 9.0f;
} // namespace

BottleWobble::BottleWobble(const Settings& settings) : m_settings(settings) {}

void BottleWobble::OnEnable()
{
    // Shown afresh for every press: from rest.
    m_strength = 0.0f;
    m_phase = 0.0f;
    GetTransform().SetLocalScale(Engine::Vector3(1.0f));
    GetTransform().SetLocalPose(Engine::Vector3(0.0f), Engine::Maths::Identity());
}

void BottleWobble::OnFrame()
{
    const ToppingsController* controller = m_settings.controller.Get();
    const bool flowing = controller != nullptr && controller->IsPouring() && controller->CurrentTopping() != nullptr &&
                         controller->CurrentTopping()->sauceType == m_settings.type;
    const float deltaTime = GetScene().GetClock().DeltaTime();
    m_strength = Engine::Maths::MoveTowards(m_strength, flowing ? 1.0f : 0.0f, EASE_PER_SECOND * deltaTime);
    m_phase = std::fmod(m_phase + m_settings.frequency * deltaTime, 1.0f);
    const float wave = std::sin(2.0f * Engine::Maths::PI * m_phase);

    // Squeezed across, a little longer for it, never wider than at rest.
    const float squeezed = m_settings.squeeze * m_strength * (0.5f + 0.5f * wave);
    GetTransform().SetLocalScale({1.0f - squeezed, 1.0f + 0.4f * squeezed, 1.0f - squeezed});
    // Shaken to and fro along its length (the shaker's lid leads), rocking as it goes.
    const float along = m_settings.shake * m_strength * wave;
    const float rock = m_settings.rock * m_strength * std::sin(2.0f * Engine::Maths::PI * m_phase + 1.0f);
    GetTransform().SetLocalPose({0.0f, along, 0.0f}, Engine::Maths::Euler(0.0f, 0.0f, rock));
}
