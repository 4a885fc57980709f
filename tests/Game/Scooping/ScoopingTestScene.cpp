/*
 * Makes levels whose pixels are known in advance and drives the scooping rig over them one frame
 * at a time. The fixture's constructor prepares the global state that the components reach through
 * singletons, and its destructor takes it down again. Build has to run before Frame, Drag or AtUV,
 * because it fills in the node and the rig they use. Drag only works out poses and hands each to
 * Frame.
 */
#include "ScoopingTestScene.h"

#include "content/Scooping/PatchMasks.h"

#include "Core/SaveData/Cantrel.h"
#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Base/Log.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Scooping/IceCreamBall.h"
#include "Game/Scooping/IceCreamBallTexture.h"
#include "Game/Scooping/Surface.h"

#include <cmath>
#include <cstdint>

using namespace Engine;

namespace ScoopingTests
{

std::shared_ptr<Texture> PaintedTexture(Vector2Int size, const std::function<Colour(float, float)>& colourAt)
{
    auto texture = std::make_shared<Texture>(TextureSettings{.width = size.x, .height = size.y});
    for (int y = 0; y < size.y; ++y)
    {
        for (int x = 0; x < size.x; ++x)
        {
            // Sampling at pixel centres keeps u and v strictly between 0 and 1: a width of 4 gives
            // u = 0.125, 0.375, 0.625 and 0.875.
            texture->SetPixel(x, y,
                              colourAt((static_cast<float>(x) + 0.5f) / static_cast<float>(size.x),
                                       (static_cast<float>(y) + 0.5f) / static_cast<float>(size.y)));
        }
    }
    texture->Apply();
    return texture;
}

std::shared_ptr<Level> TwoColourLevel(float boundaryU, Vector2Int size)
{
    auto level = std::make_shared<Level>();
    // With 256 columns and a boundary of 0.5, columns 0 to 127 are strawberry; a boundary above 1
    // leaves no mint at all.
    const auto regions = [boundaryU](float u, float) { return u < boundaryU ? STRAWBERRY : MINT; };
    level->iceCreamSurfaceImage = PaintedTexture(size, regions);
    level->iceCreamFlavoursImage = PaintedTexture(size, regions);
    level->iceCreamSubSurfaceImage = PaintedTexture(size, [](float, float) { return Colour(0.9f, 0.85f, 0.7f, 1); });
    level->availableColours = {STRAWBERRY, MINT};
    level->balls.resize(1);
    level->name = "two-colour test level";
    return level;
}

std::shared_ptr<Level> DistinctPixelLevel(Vector2Int size)
{
    auto level = TwoColourLevel(0.5f, size);
    auto surface = std::make_shared<Texture>(TextureSettings{.width = size.x, .height = size.y});
    auto flavour = std::make_shared<Texture>(TextureSettings{.width = size.x, .height = size.y});
    std::vector<Colour32> colours, flavours;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(size.x * size.y); ++i)
    {
        // An odd multiplier keeps the low bits distinct while i fits in them: 24 bits for the
        // colours, but 16 for the flavours, so sizes up to 256 × 256 have no repeats.
        const std::uint32_t a = i * 2654435761u + 1u;
        const std::uint32_t b = i * 40503u + 7u;
        colours.push_back({static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a >> 8),
                           static_cast<std::uint8_t>(a >> 16), static_cast<std::uint8_t>(i)});
        // The last byte is the complement of the colour's, so the two can't be equal: pixel 0 has
        // colour (1, 0, 0, 0) and flavour (7, 0, 0, 255).
        flavours.push_back({static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(b >> 8),
                            static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(~i)});
    }
    surface->SetPixels32(std::move(colours));
    flavour->SetPixels32(std::move(flavours));
    level->iceCreamSurfaceImage = surface;
    level->iceCreamFlavoursImage = flavour;
    level->name = "distinct-pixel test level";
    return level;
}

float ShareOf(const Texture& texture, const Colour& colour)
{
    // Matching is exact, without tolerance, so a blended pixel counts for neither of its colours.
    // The texture needs at least one pixel for the division.
    const Colour32 wanted = ToColour32(colour);
    int count = 0;
    for (const Colour32& pixel : texture.GetPixels32())
    {
        count += pixel == wanted ? 1 : 0;
    }
    return static_cast<float>(count) / static_cast<float>(texture.GetPixels32().size());
}

ScoopingSceneTest::ScoopingSceneTest()
{
    Log::SetEchoToStandardError(false);
    VLCore::SceneSingletonRegistry::ResetAllForTests();
    m_store = PlayerPreferences::InMemory();
    m_saveData = std::make_unique<VLCore::SaveDataManager>(*m_store);
    m_saveData->Initialise(&m_saveInterface);
    // Only a raw pointer is passed; m_saveData keeps ownership, so the destructor shuts this down
    // before the members go.
    VLCore::Cantrel::InitialiseCoreCantrel(m_saveData.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

ScoopingSceneTest::~ScoopingSceneTest()
{
    VLCore::SceneSingletonRegistry::ResetAllForTests();
    VLCore::Cantrel::Shutdown();
    Log::SetEchoToStandardError(true);
}

void ScoopingSceneTest::Build(const Content::Scooping::ScoopingSettings& settings, std::shared_ptr<Level> level,
                              std::vector<std::shared_ptr<Texture>> masks)
{
    m_settings = settings;
    m_level = std::move(level);
    m_scene.CreateObject("LevelManager").AddComponent<LevelManager>();
    // The level must be current before the surface and painter are reset below.
    LevelManager::Instance()->SetLevels({m_level}, 0);
    m_tub = &m_scene.CreateObject("Tub");
    m_node = &m_scene.CreateObject("MovementNode");
    if (masks.empty())
    {
        for (int i = 0; i < Content::Scooping::PATCH_MASK_COUNT; ++i)
        {
            masks.push_back(Content::Scooping::MakePatchMask(i));
        }
    }
    m_rig = Content::Scooping::BuildScoopRig(*m_tub, *m_node, std::move(masks), settings);
    // As the game manager resets a level: a fresh surface, the painter reads the level's pictures.
    m_rig.surface->CreateNewSurface();
    m_rig.painter->NewLevel();
    m_scene.StepFrame();
}

void ScoopingSceneTest::Frame(const Vector3& position, float heading, bool scooping)
{
    m_node->GetTransform().SetPositionAndRotation(position, Maths::Euler(0.0f, heading, 0.0f));
    m_rig.ball->SetIsScooping(scooping);
    m_scene.StepFrame();
}

void ScoopingSceneTest::Drag(const Vector3& from, const Vector3& to, int frames, bool scooping)
{
    // Height plays no part in the heading: a way of (1, 0, 0) gives 90 degrees, and a zero way
    // gives 0.
    const Vector3 way = to - from;
    // The heading that points the node's forward axis (+z) along the way: forward = (sin h, 0, cos h).
    const float heading = std::atan2(way.x, way.z) * Maths::RAD_TO_DEG;
    // Four frames stand at 1/4, 1/2, 3/4 and exactly the end; zero frames do nothing.
    for (int i = 1; i <= frames; ++i)
    {
        Frame(from + way * (static_cast<float>(i) / static_cast<float>(frames)), heading, scooping);
    }
}

Vector3 ScoopingSceneTest::AtUV(float u, float v) const
{
    return m_rig.surface->WorldSpaceFromUV({u, v});
}

} // namespace ScoopingTests
