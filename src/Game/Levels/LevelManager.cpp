/*
 * Keeps the index of the current level within the level list and answers the queries about that
 * level. Init and SetLevels both end in the same range check, so the stored index and the list may
 * arrive in either order. The queries go through CurrentLevel, which throws instead of reading
 * outside the list. AdvanceToNextLevel is the place where progress is written to the save data.
 */
#include "Game/Levels/LevelManager.h"

#include "Core/SaveData/Vorlen.h"
#include "Engine/Base/Errors.h"
#include "Engine/Base/Log.h"
#include "Game/Cone/ConeParent.h"

#include <fmt/format.h>

#include <algorithm>

namespace
{
// BucketGameplay registers the same two strings, so a key renamed here must be renamed there too.
constexpr const char* CURRENT_LEVEL_KEY = "current_level";
constexpr const char* TOTAL_PLAYED_LEVELS_KEY = "total_played_levels";
} // namespace

void LevelManager::Init()
{
    m_currentLevelNumber = VLCore::Vorlen::GetInt(CURRENT_LEVEL_KEY, 0);
    KeepCurrentLevelInsideTheList();
}

// Replaces the old list, so references handed out by earlier queries stay valid only while
// something else holds those levels.
void LevelManager::SetLevels(std::vector<std::shared_ptr<const Level>> levels, std::int32_t loopBackLevel)
{
    m_levels = std::move(levels);
    m_loopBackLevel = loopBackLevel;
    KeepCurrentLevelInsideTheList();
}

void LevelManager::KeepCurrentLevelInsideTheList()
{
    // Without levels there is nothing to compare with yet: the list arrives with SetLevels.
    const auto count = static_cast<std::int32_t>(m_levels.size());
    // With 5 levels a stored 4 stays, while 5 or -1 becomes 0.
    if (count > 0 && (m_currentLevelNumber < 0 || m_currentLevelNumber >= count))
    {
        Engine::Log::Warning("stored current_level {} is outside the {} levels; starting from level 0",
                             m_currentLevelNumber, count);
        m_currentLevelNumber = 0;
    }
}

// With 6 levels and a loop-back index of 4, play goes from 4 to 5, and from 5 to 6, which equals
// the count and becomes 4 again. The wrap comes before SetInt, so the saved index is the one to be
// played next.
void LevelManager::AdvanceToNextLevel()
{
    m_currentLevelNumber += 1;
    VLCore::Vorlen::IncrementAndSetInt(TOTAL_PLAYED_LEVELS_KEY, "", 1);
    if (m_currentLevelNumber == static_cast<std::int32_t>(m_levels.size()))
    {
        m_currentLevelNumber = m_loopBackLevel;
    }
    VLCore::Vorlen::SetInt(CURRENT_LEVEL_KEY, m_currentLevelNumber);
}

const Level& LevelManager::CurrentLevel() const
{
    if (m_currentLevelNumber < 0 || m_currentLevelNumber >= static_cast<std::int32_t>(m_levels.size()))
    {
        throw Engine::OutOfRangeError(
            fmt::format("level {} is outside the list of {} levels", m_currentLevelNumber, m_levels.size()));
    }
    return *m_levels[static_cast<size_t>(m_currentLevelNumber)];
}

int LevelManager::NumberOfBallsInCurrentLevel() const
{
    return static_cast<int>(CurrentLevel().balls.size());
}

const std::shared_ptr<Engine::Texture>& LevelManager::SurfaceTextureForCurrentLevel() const
{
    return CurrentLevel().iceCreamSurfaceImage;
}

const std::shared_ptr<Engine::Texture>& LevelManager::SubSurfaceTextureForCurrentLevel() const
{
    return CurrentLevel().iceCreamSubSurfaceImage;
}

const std::shared_ptr<Engine::Texture>& LevelManager::SurfaceFlavourTextureForCurrentLevel() const
{
    return CurrentLevel().iceCreamFlavoursImage;
}

// CurrentLevel checks the level index first, then the ball index is checked; for a level with 3
// balls 0 to 2 are valid.
const std::vector<BallRequirement::BallColour>& LevelManager::GetRequiredColoursForBall(int ballIndex) const
{
    const Level& level = CurrentLevel();
    if (ballIndex < 0 || ballIndex >= static_cast<int>(level.balls.size()))
    {
        throw Engine::OutOfRangeError(
            fmt::format("ball {} is outside the {} balls of the level", ballIndex, level.balls.size()));
    }
    return level.balls[static_cast<size_t>(ballIndex)].ballColours;
}

const std::vector<Engine::Colour>& LevelManager::GetAvailableColours() const
{
    return CurrentLevel().availableColours;
}

const std::vector<ToppingRef>& LevelManager::GetOfferedToppings() const
{
    return CurrentLevel().offeredToppings;
}

const std::shared_ptr<const Engine::UI::Sprite>& LevelManager::ReferenceImageForCurrentLevel() const
{
    return CurrentLevel().referenceImage;
}

// A pour of exactly 0.5 seconds counts as applied for wanted and unwanted toppings alike. If only
// sprinkles are wanted, sprinkles 0.5 and caramel 0.2 give 0, while caramel 0.5 gives 1.
int LevelManager::ToppingsPenalty() const
{
    const Level& level = CurrentLevel();
    bool missedWanted = false;
    bool pouredUnwanted = false;
    for (const ToppingRef& topping : level.offeredToppings)
    {
        const float poured = ConeParent::Instance()->HowLongWasToppingPouredFor(topping);
        const bool isWanted = std::find(level.requiredToppings.begin(), level.requiredToppings.end(), topping) !=
                              level.requiredToppings.end();
        if (isWanted && poured < MIN_POUR_DURATION)
        {
            missedWanted = true;
        }
        if (!isWanted && poured >= MIN_POUR_DURATION)
        {
            pouredUnwanted = true;
        }
    }
    // The penalty does not add up: missing one topping and pouring a wrong one still costs 1.
    const int result = (missedWanted || pouredUnwanted) ? 1 : 0;
    Engine::Log::Info("Toppings penalty : {}", result);
    return result;
}
