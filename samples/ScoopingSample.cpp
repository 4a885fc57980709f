// Scooping in the parlour: the game's scene around the tub with the first level's tub, the camera looking down at
// it. A demo finger (pointer 0, the same finger a player uses) holds the scoop down and drags it over the tub: the
// scoop cuts a channel with the curl rolling up in front of it, the curl turns into a ball painted in the colours it
// passed over, and when the drag ends the ball is carried to the cone and dropped on it; then the next ball. Touch
// or move the mouse and the demo stops: scoop yourself (hold, then drag); letting go of a finished ball places it.
#include "samples/Sample.h"
#include "samples/SandboxServices.h"

#include "content/Scene/Parlour.h"
#include "content/Scene/ParlourLayout.h"
#include "content/Scene/SceneClips.h"

#include "Engine/Base/Log.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Scene.h"
#include "Core/UI/UIAnimator.h"
#include "Engine/UI/Image.h"
#include "Game/Camera/CameraController.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Flow/GameManager.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Levels/LevelLoader.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Scene/SceneAnimator.h"
#include "Game/Scoop/ScoopController.h"
#include "Game/Scooping/IceCreamBall.h"
#include "Game/Scooping/IceCreamBallTexture.h"
#include "Game/Scooping/Surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Samples
{

using namespace Engine;

namespace
{

// The demo's paths over the tub, in world units from the middle of the tub (x across, z away from the player), one
// key per second of dragging. The tub's flavours lie in bands across z, so the first ball starts across the vanilla
// middle (sideways, where the camera sees the channel best beside the scoop), dips into the mint below and turns
// back; the second runs up the right into the strawberry.
const std::vector<Vector2> FIRST_PATH = {{0.0f, 0.0f},   {-1.05f, -0.1f}, {-2.1f, -0.35f},
                                         {-2.8f, -1.2f}, {-3.0f, -2.4f},  {-2.6f, -3.5f},
                                         {-1.6f, -4.0f}, {-0.5f, -3.7f},  {0.2f, -2.8f}};
const std::vector<Vector2> SECOND_PATH = {{0.0f, 0.0f}, {1.0f, 0.4f}, {2.0f, 1.1f}, {2.6f, 2.1f},
                                          {2.7f, 3.2f}, {2.0f, 4.1f}, {0.9f, 4.3f}};

constexpr const char* SHOWN_LEVEL = "level03";

// Has the scene's scoop scooped along the paths above, one ball after another, and lets a person take over.
class ScoopingDirector : public Component
{
public:
    // Seconds: when the demo finger goes down, how long it holds still before dragging (past the scoop's hold),
    // and how long the ball rides to the cone before the scoop goes back for the next one.
    static constexpr float FIRST_PRESS = 0.42f;
    static constexpr float HOLD = 0.45f;
    static constexpr float PLACING = Content::SceneClips::PLACE_SCOOP_LENGTH + 0.15f;
    static constexpr float RESETTING = 1.1f;
    static constexpr int BALLS_PER_CONE = 3;

    explicit ScoopingDirector(const Content::Parlour& parlour) : m_parlour(parlour) {}

    void OnStart() override
    {
        GameplayEvents::SendStartScoopingEvent();
        m_phaseStart = Now();
    }

    void OnFrame() override
    {
        Pointers& pointers = GetScene().GetPointers();
        DetectPerson(pointers);
        switch (m_phase)
        {
        case Phase::Scooping:
            m_demo ? DemoScoop(pointers) : WatchPerson(pointers);
            break;
        case Phase::Placing:
            if (Now() - m_phaseStart >= PLACING)
            {
                // The level's flow would now go on with the next ball: the scoop goes back to the tub.
                Begin(Phase::Resetting);
                if (++m_ballsOnCone >= BALLS_PER_CONE)
                {
                    m_ballsOnCone = 0;
                    m_parlour.coneParent->CreateNewCone();
                }
                m_parlour.sceneAnimator->ResetForNextScoop();
            }
            break;
        case Phase::Resetting:
            // The choreography sends StartScooping when the scoop is home.
            if (Now() - m_phaseStart >= RESETTING)
            {
                Begin(Phase::Scooping);
                ++m_ball;
            }
            break;
        }
    }

private:
    enum class Phase
    {
        Scooping,
        Placing,
        Resetting,
    };

    float Now() const { return GetScene().GetClock().Time(); }
    void Begin(Phase phase)
    {
        m_phase = phase;
        m_phaseStart = Now();
    }

    // Pixels on the screen over a world point, as the camera sees it now.
    Vector2 ScreenPoint(const Vector3& world) const
    {
        const Vector3 screen = m_parlour.camera->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }

    // A person moved the mouse or touched the screen: the demo lets go and stops.
    void DetectPerson(Pointers& pointers)
    {
        if (!m_demo)
        {
            return;
        }
        const bool moved = pointers.Position(0) != m_lastDemoPosition && m_demoPositioned;
        const bool other = pointers.TouchCount() > (pointers.GetHeld(0) || pointers.GetUp(0) ? 1 : 0);
        if (moved || other)
        {
            m_demo = false;
            if (m_demoHeld)
            {
                pointers.QueueRelease(0, pointers.Position(0));
            }
            Log::Info("scooping sample: a person took over");
        }
    }

    void Queue(Pointers& pointers, PointerEventKind kind, Vector2 at)
    {
        pointers.Queue({kind, 0, at});
        m_lastDemoPosition = at;
        m_demoPositioned = true;
    }

    void DemoScoop(Pointers& pointers)
    {
        const std::vector<Vector2>& path = m_ball % 2 == 0 ? FIRST_PATH : SECOND_PATH;
        const float start = m_ball == 0 ? FIRST_PRESS : 0.4f;
        const float t = Now() - m_phaseStart - start;
        if (t < 0.0f)
        {
            return;
        }
        // The finger's screen point follows the path's world point under the camera as it was when the finger
        // went down (the camera pans after it, which a person's finger does not see either).
        if (!m_demoHeld)
        {
            m_pressedAt = Now();
            m_pixelsPerUnit = PixelsPerWorldUnit();
            m_pressPixel = ScreenPoint(m_parlour.scoopController->Position());
            Queue(pointers, PointerEventKind::Press, m_pressPixel);
            m_demoHeld = true;
            return;
        }
        const float dragging = Now() - m_pressedAt - HOLD;
        const float last = static_cast<float>(path.size() - 1);
        if (dragging >= last + 0.3f)
        {
            Queue(pointers, PointerEventKind::Release, m_lastDemoPosition);
            m_demoHeld = false;
            Place();
            return;
        }
        const Vector2 offset = PathAt(path, std::max(0.0f, dragging));
        Queue(pointers, PointerEventKind::Move, m_pressPixel + offset * m_pixelsPerUnit);
    }

    // A person's finger went up with a finished ball: it goes on the cone.
    void WatchPerson(const Pointers& pointers)
    {
        if (pointers.GetUp(0) && m_parlour.iceCreamBall->BallIsReady())
        {
            Place();
        }
    }

    void Place()
    {
        // What the game screen's done button sends.
        GameplayEvents::SendPlaceScoopEvent();
        Begin(Phase::Placing);
    }

    // Screen pixels per world unit of the scoop's travel: what the scoop controller's sensitivity makes of a
    // finger's movement (one screen width moves it `sensitivity` units).
    float PixelsPerWorldUnit() const
    {
        const float width = static_cast<float>(GetScene().GetPointers().ScreenSize().x);
        return width / Content::ParlourLayout::SCOOP_SENSITIVITY;
    }

    // The path eased through its keys (one per second), Catmull-Rom so the finger never turns sharply.
    static Vector2 PathAt(const std::vector<Vector2>& path, float seconds)
    {
        const int count = static_cast<int>(path.size());
        const float clamped = std::min(seconds, static_cast<float>(count - 1));
        const int i = std::min(static_cast<int>(clamped), count - 2);
        const float f = clamped - static_cast<float>(i);
        const auto at = [&](int k) { return path[static_cast<size_t>(std::clamp(k, 0, count - 1))]; };
        const Vector2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        return 0.5f * ((2.0f * p1) + (-p0 + p2) * f + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * f * f +
                       (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * f * f * f);
    }

    Content::Parlour m_parlour;
    Phase m_phase = Phase::Scooping;
    float m_phaseStart = 0.0f;
    int m_ball = 0;
    int m_ballsOnCone = 0;
    bool m_demo = true;
    bool m_demoHeld = false;
    bool m_demoPositioned = false;
    Vector2 m_lastDemoPosition{0.0f};
    Vector2 m_pressPixel{0.0f};
    float m_pressedAt = 0.0f;
    float m_pixelsPerUnit = 36.0f;
};

} // namespace

void BuildScoopingSample(Scene& scene)
{
    // The services the scene's parts reach through the facades: none of them persists or buzzes here.
    UseSandboxServices();

    scene.MakeCurrent();
    const std::string assets = Content::DefaultAssetsFolder();
    LevelSetLoadResult loaded = LevelLoader::LoadAssets(assets);
    if (!loaded)
    {
        Log::Error("scooping sample: the levels did not load ({}); the tub stays empty", loaded.error);
    }
    // The Neapolitan tub (three flavours in bands) shows the painter best; any level will do.
    std::vector<std::shared_ptr<const Level>> levels = std::move(loaded.levelSet.levels);
    for (const auto& level : levels)
    {
        if (level->name == SHOWN_LEVEL)
        {
            levels = {level};
            break;
        }
    }
    LevelManager::Instance()->SetLevels(std::move(levels), 0);

    const Content::Parlour parlour = Content::BuildParlour(scene, {.assetsFolder = assets});
    GameManager& game = *GameManager::Instance();
    game.m_iceCreamBallTexture = parlour.iceCreamBallTexture;
    game.m_scoopController = parlour.scoopController;

    // What the game manager's level reset does: a fresh tub, the painter reading its pictures, an empty cone; the
    // reference picture in its corner. The camera starts looking down at the tub.
    if (!LevelManager::Instance()->m_levels.empty())
    {
        parlour.surface->CreateNewSurface();
        parlour.iceCreamBallTexture->NewLevel();
        parlour.referencePicture->SetSprite(LevelManager::Instance()->ReferenceImageForCurrentLevel());
    }
    parlour.referenceImageAnimator->GetSceneObject().SetActive(true);
    parlour.coneParent->CreateNewCone();
    const Content::SceneClips::RigPose down = Content::SceneClips::LookingDownPose();
    parlour.cameraController->GetTransform().SetLocalPosition(down.position);
    parlour.cameraController->GetTransform().SetLocalEulerAngles(down.rotation);
    parlour.sceneAnimator->StartScreen();

    scene.CreateObject("Scooping Director").AddComponent<ScoopingDirector>(parlour);
}

} // namespace Samples
