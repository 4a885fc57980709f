// A small headless scooping scene built from the real components: the save data and the level manager with one
// level (a surface texture and a flavour map of coloured regions made here), the tub's surface centre, and the
// scoop's movement node carrying the ball and its painter, as content builds them. Tests move the node frame by
// frame the way the scoop controller does: set its world pose, set IsScooping, step a frame.
#pragma once

#include "content/Scooping/ScoopRig.h"

#include "Core/SaveData/SaveDataManager.h"
#include "Engine/Base/Maths.h"
#include "Engine/Platform/PlayerPreferences.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Scene.h"
#include "Game/Levels/Level.h"
#include "Game/SaveData/ProjectSaveDataInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace ScoopingTests
{

inline const Engine::Colour STRAWBERRY{0.96f, 0.42f, 0.56f, 1.0f};
inline const Engine::Colour MINT{0.55f, 0.92f, 0.75f, 1.0f};
inline const Engine::Colour RED{1.0f, 0.0f, 0.0f, 1.0f};
inline const Engine::Colour BLACK{0.0f, 0.0f, 0.0f, 1.0f};

// A texture whose pixel (x, y) is colourAt(u, v) at the pixel's centre.
std::shared_ptr<Engine::Texture> PaintedTexture(Engine::Vector2Int size,
                                                const std::function<Engine::Colour(float u, float v)>& colourAt);
// A level whose surface and flavour map are STRAWBERRY for u < `boundaryU` and MINT from there on.
std::shared_ptr<Level> TwoColourLevel(float boundaryU = 0.5f, Engine::Vector2Int size = {256, 256});

// A level whose surface and flavour pictures have every pixel different from every other (and a pixel's flavour
// never its colour), so that a ball painted from the wrong pixel shows it.
std::shared_ptr<Level> DistinctPixelLevel(Engine::Vector2Int size);

// The share of the texture's pixels equal to `colour` (compared as bytes).
float ShareOf(const Engine::Texture& texture, const Engine::Colour& colour);

// Quiet log, fresh singletons and fresh save data for each test.
class ScoopingSceneTest : public testing::Test
{
protected:
    ScoopingSceneTest();
    ~ScoopingSceneTest() override;

    // Builds the rig over a tub centred at the origin, gives the level manager `level` and the surface its first
    // level (as the game manager does), then steps one frame so that every component has started.
    // `masks` empty: the content's patch masks.
    void Build(const Content::Scooping::ScoopingSettings& settings = {},
               std::shared_ptr<Level> level = TwoColourLevel(),
               std::vector<std::shared_ptr<Engine::Texture>> masks = {});

    // One frame with the node at world `position` and the scoop up: the ball follows without cutting.
    void Place(const Engine::Vector3& position, float heading = 0.0f) { Frame(position, heading, false); }
    // One frame with the node at world `position`, turned `heading` degrees about the vertical axis.
    void Frame(const Engine::Vector3& position, float heading = 0.0f, bool scooping = true);
    // `frames` frames along the straight line from `from` (where the node stands) to `to`, the first frame one
    // step past `from`, facing along the way.
    void Drag(const Engine::Vector3& from, const Engine::Vector3& to, int frames, bool scooping = true);
    // The world position of surface UV (u, v).
    Engine::Vector3 AtUV(float u, float v) const;

    Engine::Scene m_scene;
    std::unique_ptr<Engine::PlayerPreferences> m_store;
    ProjectSaveDataInterface m_saveInterface;
    std::unique_ptr<VLCore::SaveDataManager> m_saveData;
    Content::Scooping::ScoopingSettings m_settings;
    std::shared_ptr<Level> m_level;
    Engine::SceneObject* m_tub = nullptr;
    Engine::SceneObject* m_node = nullptr;
    Content::Scooping::ScoopRig m_rig;
};

} // namespace ScoopingTests
