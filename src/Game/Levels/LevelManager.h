// The ordered list of levels and the number of the current one: answers every question about the current level,
// judges its toppings, and advances and persists the progress ("current_level", "total_played_levels"). After the
// last level play goes on at the loop-back level and cycles from there to the end of the list forever.
#pragma once

#include "Core/Singletons/SceneSingleton.h"
#include "Game/Levels/Level.h"

#include <cstdint>
#include <memory>
#include <vector>

class LevelManager : public VLCore::SceneSingleton<LevelManager>
{
public:
    // A topping counts as applied when it flowed for at least this long (seconds).
    static constexpr float MIN_POUR_DURATION = 0.5f;

    // Editor data, set before the object is activated (LevelLoader reads both from the assets).
    std::vector<std::shared_ptr<const Level>> m_levels;
    // The 0-based index at which play continues after the last level; must be an index of m_levels.
    std::int32_t m_loopBackLevel = 4;

    // Replaces the list and the loop-back level, as the editor would, and checks the current number against the new
    // list (see Init).
    void SetLevels(std::vector<std::shared_ptr<const Level>> levels, std::int32_t loopBackLevel);

    // The level is done: the next index (the loop-back level after the last one), one more played level, and both
    // handed to the save data.
    void AdvanceToNextLevel();

    // Every query reads the current level afresh; lists are returned as they are, not copied. With no level, or an
    // index outside a list, they raise Engine::OutOfRangeError.
    std::int32_t LevelNumber() const { return m_currentLevelNumber; }
    int NumberOfBallsInCurrentLevel() const;
    const std::shared_ptr<Engine::Texture>& SurfaceTextureForCurrentLevel() const;
    const std::shared_ptr<Engine::Texture>& SubSurfaceTextureForCurrentLevel() const;
    const std::shared_ptr<Engine::Texture>& SurfaceFlavourTextureForCurrentLevel() const;
    const std::vector<BallRequirement::BallColour>& GetRequiredColoursForBall(int ballIndex) const;
    const std::vector<Engine::Colour>& GetAvailableColours() const;
    const std::vector<ToppingRef>& GetOfferedToppings() const;
    const std::shared_ptr<const Engine::UI::Sprite>& ReferenceImageForCurrentLevel() const;
    const Level& CurrentLevel() const;

    // 1 when a wanted topping flowed for less than MIN_POUR_DURATION or an unwanted one for at least that long,
    // else 0; only offered toppings are looked at. Writes "Toppings penalty : " and the result to the log.
    int ToppingsPenalty() const;

protected:
    // Reads the stored current level. A stored index outside the list (the list was shortened since) starts from
    // level 0 with one warning; the stored value stays until the next level is completed, and
    // "total_played_levels" is never touched here.
    void Init() override;

private:
    void KeepCurrentLevelInsideTheList();

    std::int32_t m_currentLevelNumber = 0;
};
