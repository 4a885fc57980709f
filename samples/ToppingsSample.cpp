// Toppings in the parlour: the camera in its toppings pose over a cone with three balls, as the game leaves it
// after the last ball. On its own the sample does what a player's held buttons do through the cone stack: a sauce
// bottle swings in and pours over the top ball, the shaker scatters sprinkles that pile up on it, and the cherry
// goes on top. Then a fresh cone comes with the next sauce, round the four sauces.
#include "samples/Sample.h"
#include "samples/SandboxServices.h"

#include "content/Scene/Parlour.h"
#include "content/Scene/ParlourLayout.h"
#include "content/Scene/ParlourTextures.h"
#include "content/Scene/SceneClips.h"

#include "Engine/Base/Log.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Camera/CameraController.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Levels/LevelLoader.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Scene/SceneAnimator.h"
#include "Game/Scooping/IceCreamBallTexture.h"
#include "Game/Scooping/Surface.h"
#include "Game/Toppings/ToppingRegistry.h"

#include <array>
#include <cmath>
#include <filesystem>

namespace Samples
{

using namespace Engine;

namespace
{

namespace Layout = Content::ParlourLayout;
namespace Pastel = Content::ParlourTextures::Pastel;

// The radius of the game's ball spheres, and the size balls have when the player presses done at the usual time.
constexpr float BALL_MESH_RADIUS = 0.51f;
constexpr float BALL_SIZE = 2.0f;

float Smooth(float edge0, float edge1, float x)
{
    const float t = Maths::Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// A scooped ball's look: the flavour, the ridges the scoop rolled into it, a few darker flecks.
std::shared_ptr<Texture> BallTexture(const Colour& flavour, std::uint32_t seed)
{
    constexpr int width = 256, height = 128;
    auto texture = std::make_shared<Texture>(TextureSettings{
        .name = "Sample Ball", .width = width, .height = height, .mipmaps = true, .filter = TextureFilter::Trilinear});
    std::vector<Colour> pixels(static_cast<size_t>(width * height));
    const Colour shade = Colour(Vector3(flavour) * 0.86f, 1.0f);
    const Colour light = Colour(glm::min(Vector3(flavour) * 1.05f + 0.03f, Vector3(1.0f)), 1.0f);
    const float phase = static_cast<float>(seed % 97) * 0.37f;
    for (int y = 0; y < height; ++y)
    {
        const float v = (static_cast<float>(y) + 0.5f) / height;
        for (int x = 0; x < width; ++x)
        {
            const float u = (static_cast<float>(x) + 0.5f) / width;
            // Rolled layers: bands across the ball that wander a little.
            const float wave = std::sin((v * 9.0f + std::sin(u * 12.566f + phase) * 0.45f) * 6.2832f);
            Colour colour = flavour + (shade - flavour) * Smooth(0.55f, 0.95f, wave) * 0.7f;
            colour = colour + (light - colour) * Smooth(0.6f, 1.0f, -wave) * 0.5f;
            pixels[static_cast<size_t>(x + y * width)] = colour;
        }
    }
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

// Holds the toppings' "buttons" on a timetable, one cone after another.
class ToppingsDirector : public Component
{
public:
    // Seconds into each cone's round: the sauce is held for two seconds of pouring, the shaker for a second and a
    // half of shaking, then the cherry is put on; a new cone comes once the picture has been enjoyed.
    static constexpr float SAUCE_DOWN = 0.4f;
    static constexpr float SAUCE_UP = 2.9f;
    static constexpr float SPRINKLES_DOWN = 3.6f;
    static constexpr float SPRINKLES_UP = 5.6f;
    static constexpr float CHERRY = 6.5f;
    static constexpr float ROUND = 10.5f;

    ToppingsDirector(const Content::Parlour& parlour, ToppingRegistry toppings)
        : m_parlour(parlour), m_toppings(std::move(toppings))
    {
    }

    void OnStart() override { NewCone(); }

    void OnFrame() override
    {
        const float t = GetScene().GetClock().Time() - m_roundStart;
        ConeParent& cone = *m_parlour.coneParent;
        const std::array<const char*, 4> sauces{"chocolate", "caramel", "raspberry", "strawberry"};
        const ToppingRef sauce = m_toppings.Find(sauces[static_cast<size_t>(m_round % 4)]);
        const ToppingRef sprinkles = m_toppings.Find("sprinkles");
        const ToppingRef cherry = m_toppings.Find("cherry");
        const auto at = [&](float when) { return m_last < when && t >= when; };
        if (sauce != nullptr && at(SAUCE_DOWN))
        {
            cone.StartPouringTopping(sauce);
        }
        if (sauce != nullptr && at(SAUCE_UP))
        {
            cone.StopPouringTopping(sauce);
        }
        if (sprinkles != nullptr && at(SPRINKLES_DOWN))
        {
            cone.StartPouringTopping(sprinkles);
        }
        if (sprinkles != nullptr && at(SPRINKLES_UP))
        {
            cone.StopPouringTopping(sprinkles);
        }
        if (cherry != nullptr && at(CHERRY))
        {
            cone.AddOneShotTopping(cherry);
        }
        m_last = t;
        if (t >= ROUND)
        {
            ++m_round;
            NewCone();
        }
    }

private:
    // A fresh cone with three balls stacked as the choreography stacks them: the cone is lowered before each ball
    // drops, and each ball is let go at the drop height.
    void NewCone()
    {
        ConeParent& cone = *m_parlour.coneParent;
        cone.CreateNewCone();
        // Bottom to top; the top ball changes with the sauce, so that each sauce shows on a flavour it suits.
        const std::array<std::array<Colour, 3>, 4> stacks{{{Pastel::MINT, Pastel::STRAWBERRY, Pastel::VANILLA},
                                                           {Pastel::VANILLA, Pastel::MINT, Pastel::STRAWBERRY},
                                                           {Pastel::STRAWBERRY, Pastel::MINT, Pastel::VANILLA},
                                                           {Pastel::STRAWBERRY, Pastel::VANILLA, Pastel::MINT}}};
        const std::array<Colour, 3>& flavours = stacks[static_cast<size_t>(m_round % 4)];
        const Vector3 drop = Layout::CONE_STAND + Vector3(0.0f, Layout::BALL_ABOVE_RIM, 0.0f);
        for (size_t i = 0; i < flavours.size(); ++i)
        {
            cone.MoveToAccomodateIceCreamBalls();
            SceneObject& ball = GetScene().CreateObject("Sample Ball");
            auto& renderer = ball.AddComponent<MeshRenderer>();
            renderer.SetMesh(MeshBuilder::Sphere({.radius = BALL_MESH_RADIUS, .segments = 48, .rings = 24}));
            auto material = std::make_shared<Material>("Lit", "Sample Ball");
            material->SetMainTexture(BallTexture(flavours[i], static_cast<std::uint32_t>(i + 3 * m_round)));
            material->SetFloat("_Gloss", 0.35f);
            material->SetFloat("_Sheen", 0.35f);
            renderer.SetSharedMaterial(material);
            ball.GetTransform().SetPosition(drop);
            ball.GetTransform().SetLocalEulerAngles({0.0f, 40.0f * static_cast<float>(i), 0.0f});
            ball.GetTransform().SetLocalScale(Vector3(BALL_SIZE));
            ball.GetTransform().SetParent(cone.Cone(), true);
            cone.AddABall(&ball.GetTransform());
        }
        m_roundStart = GetScene().GetClock().Time();
        m_last = -1.0f;
    }

    Content::Parlour m_parlour;
    ToppingRegistry m_toppings;
    int m_round = 0;
    float m_roundStart = 0.0f;
    float m_last = -1.0f;
};

} // namespace

void BuildToppingsSample(Scene& scene)
{
    UseSandboxServices();

    scene.MakeCurrent();
    const std::string assets = Content::DefaultAssetsFolder();
    ToppingRegistry::LoadResult toppings = ToppingRegistry::LoadFolder(std::filesystem::path(assets) / "toppings");
    if (!toppings)
    {
        Log::Error("toppings sample: the toppings did not load ({}); nothing will be poured", toppings.error);
    }
    // A level's tub, so that the parlour below the cone looks as it does in the game.
    LevelSetLoadResult levels = LevelLoader::LoadAssets(assets);
    if (levels)
    {
        LevelManager::Instance()->SetLevels(std::move(levels.levelSet.levels), 0);
    }

    const Content::Parlour parlour = Content::BuildParlour(scene, {.assetsFolder = assets});
    if (!LevelManager::Instance()->m_levels.empty())
    {
        parlour.surface->CreateNewSurface();
        parlour.iceCreamBallTexture->NewLevel();
    }
    // Where the game is after the last ball: the scoop at home, the camera turned to the cone, the fog behind it.
    parlour.sceneAnimator->StartScreen();
    const Content::SceneClips::RigPose pose = Content::SceneClips::ToppingsPose();
    parlour.cameraController->GetTransform().SetLocalPosition(pose.position);
    parlour.cameraController->GetTransform().SetLocalEulerAngles(pose.rotation);
    GameplayEvents::SendStartToppingsEvent();

    scene.CreateObject("Toppings Director").AddComponent<ToppingsDirector>(parlour, std::move(toppings.registry));
}

} // namespace Samples
