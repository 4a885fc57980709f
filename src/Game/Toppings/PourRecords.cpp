/*
 * Keeps a running total of pour time per topping: starting stores the topping and raises a flag,
 * OnFrame adds each frame's time while the flag is up, and stopping lowers it.
 */
#include "Game/Toppings/PourRecords.h"

#include "Engine/Scene/Scene.h"

void PourRecords::StartPouringTopping(const ToppingRef& topping)
{
    m_currentTopping = topping;
    m_pouring = topping != nullptr;
}

void PourRecords::StopPouringTopping(const ToppingRef& /*topping*/)
{
    m_pouring = false;
}

void PourRecords::AddOneShotTopping(const ToppingRef& topping)
{
    // try_emplace leaves an existing entry untouched, so a second piece changes nothing.
    m_toppingTimers.try_emplace(topping, ONE_SHOT_RECORD);
}

float PourRecords::HowLongWasToppingPouredFor(const ToppingRef& topping) const
{
    const auto found = m_toppingTimers.find(topping);
    return found == m_toppingTimers.end() ? 0.0f : found->second;
}

void PourRecords::AddToRecord(const ToppingRef& topping, float seconds)
{
    m_toppingTimers[topping] += seconds;
}

void PourRecords::OnFrame()
{
    if (m_pouring)
    {
        AddToRecord(m_currentTopping, GetScene().GetClock().DeltaTime());
    }
}
