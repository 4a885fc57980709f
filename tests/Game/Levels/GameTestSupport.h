// What the level, judging and cone tests share: toppings and levels made in code, and a fixture with a headless
// scene over fresh save data (published through Cantrel as the start-up sequence would), every singleton class
// forgotten between tests.
#pragma once

#include "Core/SaveData/SaveDataTestSupport.h"

#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/Template.h"
#include "Game/Cone/Cone.h"
#include "Game/Cone/PhysicsStepTracker.h"
#include "Game/Levels/Level.h"
#include "Game/SaveData/ProjectSaveDataInterface.h"

#include <memory>
#include <string>
#include <vector>

namespace GameTests
{

inline ToppingRef MakeTopping(std::string id, ToppingTypes::ToppingType type)
{
    auto topping = std::make_shared<Topping>();
    topping->id = std::move(id);
    topping->sauceType = type;
    return topping;
}

struct LevelRecipe
{
    std::vector<Engine::Colour> palette{Engine::Colour(1.0f)};
    std::vector<BallRequirement> balls{BallRequirement{}};
    std::vector<ToppingRef> offered;
    std::vector<ToppingRef> required;
    std::string name = "level";
};

inline std::shared_ptr<const Level> MakeLevel(const LevelRecipe& recipe)
{
    auto level = std::make_shared<Level>();
    level->name = recipe.name;
    level->iceCreamSurfaceImage = std::make_shared<Engine::Texture>(Engine::TextureSettings{.width = 4, .height = 4});
    level->iceCreamSubSurfaceImage =
        std::make_shared<Engine::Texture>(Engine::TextureSettings{.width = 4, .height = 4});
    level->iceCreamFlavoursImage = std::make_shared<Engine::Texture>(Engine::TextureSettings{.width = 4, .height = 4});
    level->availableColours = recipe.palette;
    level->balls = recipe.balls;
    level->offeredToppings = recipe.offered;
    level->requiredToppings = recipe.required;
    return level;
}

// `count` levels whose ball counts run 1, 2, 3, 1, 2, 3, ... so that a query shows which level answered.
inline std::vector<std::shared_ptr<const Level>> NumberedLevels(int count)
{
    std::vector<std::shared_ptr<const Level>> levels;
    for (int i = 0; i < count; ++i)
    {
        LevelRecipe recipe;
        recipe.balls.assign(static_cast<size_t>(1 + i % 3), BallRequirement{});
        recipe.name = "level" + std::to_string(i);
        levels.push_back(MakeLevel(recipe));
    }
    return levels;
}

// A cone as the cone template builds it: the cone, its pour records and its tracker on the root, and the active
// node carrying the cone model as its one child of its own.
inline std::shared_ptr<const Engine::Template> MakeConeTemplate()
{
    return std::make_shared<Engine::Template>("Cone",
                                              [](Engine::SceneObject& root)
                                              {
                                                  auto& cone = root.AddComponent<Cone>();
                                                  cone.m_toppingsController = &root.AddComponent<ToppingsController>();
                                                  root.AddComponent<PhysicsStepTracker>();
                                                  Engine::SceneObject& active =
                                                      root.GetScene().CreateObject("ActiveCone", &root.GetTransform());
                                                  root.GetScene().CreateObject("ConeModel", &active.GetTransform());
                                                  cone.m_activeCone = &active;
                                              });
}

class GameSceneFixture : public SaveDataTests::ManagerFixture<ProjectSaveDataInterface>
{
protected:
    void SetUp() override
    {
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        ManagerFixture::SetUp();
        m_scene = std::make_unique<Engine::Scene>();
    }
    void TearDown() override
    {
        m_scene.reset();
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        ManagerFixture::TearDown();
    }

    // The next launch of the game: the save data is paused (written to the store) and started again, and the
    // scene with every singleton starts afresh.
    void Relaunch()
    {
        m_scene.reset();
        VLCore::SceneSingletonRegistry::ResetAllForTests();
        PauseAndRestart();
        m_scene = std::make_unique<Engine::Scene>();
    }

    Engine::Scene& GetScene() { return *m_scene; }

    std::unique_ptr<Engine::Scene> m_scene;
};

} // namespace GameTests
