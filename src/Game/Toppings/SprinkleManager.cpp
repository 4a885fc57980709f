#include "Game/Toppings/SprinkleManager.h"

#include "Engine/Base/Log.h"

void SprinkleManager::BuildDictionary()
{
    if (m_dictionaryBuilt)
    {
        return;
    }
    m_dictionaryBuilt = true;
    for (const SprinkleConfig& config : sprinkles)
    {
        // Ids are unique in the authored list; a repeated one keeps the first and says so.
        if (!m_sprinkleDict.emplace(config.m_name, config).second)
        {
            Engine::Log::Error("sprinkle configuration '{}' is listed twice; the first one is used", config.m_name);
        }
    }
}

const SprinkleManager::SprinkleConfig* SprinkleManager::GetSprinkleFromClientID(const std::string& clientIDOfSprinkle,
                                                                                bool pattern)
{
    BuildDictionary();
    const SprinkleConfig& fallback = pattern ? m_backUpSprinkle : m_backUpSprinkleTopping;
    const auto found = m_sprinkleDict.find(clientIDOfSprinkle);
    if (found == m_sprinkleDict.end())
    {
        return &fallback;
    }
    // A pattern request wants a topping configuration, any other request one that is not.
    return found->second.m_isTopping == pattern ? &found->second : nullptr;
}

bool SprinkleManager::IsTopping(const std::string& clientID)
{
    BuildDictionary();
    const auto found = m_sprinkleDict.find(clientID);
    return found != m_sprinkleDict.end() ? found->second.m_isTopping : m_backUpSprinkle.m_isTopping;
}
