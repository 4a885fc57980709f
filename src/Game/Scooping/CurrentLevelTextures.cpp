/*
 * Every getter here asks one shared helper whether a current level exists, and uses the answer
 * only as a gate: the texture itself comes from the level manager.
 */
#include "Game/Scooping/CurrentLevelTextures.h"

#include "Game/Levels/LevelManager.h"

namespace
{
const Level* CurrentLevelOrNone()
{
    const LevelManager* levels = LevelManager::Instance();
    // The null test comes first because the second reads through the pointer.
    if (levels == nullptr || levels->m_levels.empty())
    {
        return nullptr;
    }
    return &levels->CurrentLevel();
}
} // namespace

std::shared_ptr<Engine::Texture> CurrentLevelTextures::Surface()
{
    const Level* level = CurrentLevelOrNone();
    // A non-null level implies that the manager exists, so its instance needs no second null test.
    return level != nullptr ? LevelManager::Instance()->SurfaceTextureForCurrentLevel() : nullptr;
}

std::shared_ptr<Engine::Texture> CurrentLevelTextures::SubSurface()
{
    const Level* level = CurrentLevelOrNone();
    return level != nullptr ? LevelManager::Instance()->SubSurfaceTextureForCurrentLevel() : nullptr;
}

std::shared_ptr<Engine::Texture> CurrentLevelTextures::Flavour()
{
    const Level* level = CurrentLevelOrNone();
    return level != nullptr ? LevelManager::Instance()->SurfaceFlavourTextureForCurrentLevel() : nullptr;
}
