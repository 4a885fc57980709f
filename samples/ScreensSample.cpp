// The game's screens in turn over the parlour, each with stand-in game state: the start screen with its prompt, the
// game screen with the scooping hint, then with the done and undo buttons of a finished ball and the mixing tip,
// then in the toppings stage with its tray, the level-complete screen with two stars, and the game-over and
// level-select screens; then round again. It is a slide show: presses reach nothing. With --screenshots each
// screen is pictured once it has settled (frame-NNNNNN-<screen>.png).
#include "samples/Sample.h"
#include "samples/SandboxServices.h"

#include "content/Scene/Parlour.h"
#include "content/Scene/SceneClips.h"
#include "content/Screens/Screens.h"
#include "content/UI/SettingsButton.h"

#include "Core/SaveData/SaveDataManager.h"
#include "Core/SaveData/Vorlen.h"
#include "Core/UI/UIAnimator.h"
#include "Engine/Base/Log.h"
#include "Engine/Platform/PlayerPreferences.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Game/Camera/CameraController.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Flow/GameManager.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Levels/LevelLoader.h"
#include "Game/Levels/LevelManager.h"
#include "Game/SaveData/ProjectSaveDataInterface.h"
#include "Game/Scene/ReferenceImage.h"
#include "Game/Scene/SceneAnimator.h"
#include "Game/Scoop/ScoopController.h"
#include "Game/Scooping/IceCreamBallTexture.h"
#include "Game/Scooping/Surface.h"
#include "Game/UI/GameScreen.h"
#include "Game/UI/GameScreenManager.h"
#include "UserInterface/Screens/ScreenManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Samples
{

using namespace Engine;
using ScreenID = GameScreenManager::ScreenID;

namespace
{

// The level shown: it offers three toppings, so the tray is full.
constexpr int SHOWN_LEVEL = 6;

// The save data the screens read, kept in memory for the sample's life.
struct SampleSaveData
{
    std::unique_ptr<PlayerPreferences> store = PlayerPreferences::InMemory();
    ProjectSaveDataInterface projectInterface;
    std::unique_ptr<VLCore::SaveDataManager> manager;
};

// Steps through the screens on a timetable, playing the game's part: the events the flow would send and the camera
// and order card where the flow would put them.
class ScreensDirector : public Component
{
public:
    explicit ScreensDirector(const Content::Parlour& parlour) : m_parlour(parlour) {}

    void OnStart() override
    {
        const auto at = [this](float seconds, std::function<void()> step) {
            m_steps.push_back({seconds, std::move(step)});
        };
        at(0.0f, [this] { ShowStart(); });
        at(0.6f, [] { GameplayEvents::SendShowTapToStartEvent(); });
        at(1.5f, [this] { Picture("start"); });
        at(1.7f, [this] { ShowGame(); });
        at(2.0f, [] { GameplayEvents::SendStartScoopingEvent(); });
        at(2.9f, [this] { Picture("scooping-hint"); });
        at(3.1f, [this] { BallReady(); });
        at(3.9f, [this] { Picture("ball-ready"); });
        at(4.1f, [this] { Toppings(); });
        at(5.4f, [] { GameplayEvents::SendToppingsAreReadyEvent(); });
        at(6.0f, [this] { Picture("toppings"); });
        at(6.2f, [this] { LevelComplete(); });
        at(7.7f, [this] { Picture("level-complete"); });
        at(7.9f, [] { GameScreenManager::ReplaceScreen(ScreenID::GAME_OVER, false); });
        at(8.6f, [this] { Picture("game-over"); });
        at(8.8f, [] { LevelSelect(); });
        at(9.6f, [this] { Picture("level-select"); });
        at(9.9f, [this] { Restart(); });
        m_start = Now();
    }

    void OnFrame() override
    {
        // Read afresh after each step: the last one starts the round again.
        while (m_next < m_steps.size() && m_steps[m_next].seconds <= Now() - m_start)
        {
            m_steps[m_next++].step();
        }
    }

private:
    struct Step
    {
        float seconds = 0.0f;
        std::function<void()> step;
    };

    float Now() const { return GetScene().GetClock().Time(); }
    void Picture(const std::string& label) { GetScene().System<RenderSystem>().RequestScreenshot(label); }

    void Pose(const Content::SceneClips::RigPose& pose)
    {
        m_parlour.cameraController->GetTransform().SetLocalPosition(pose.position);
        m_parlour.cameraController->GetTransform().SetLocalEulerAngles(pose.rotation);
    }

    // The first level, as a fresh install sees it.
    void ShowStart()
    {
        VLCore::Vorlen::SetInt("total_played_levels", 0);
        GameManager::Instance()->m_penaltyCount = 0;
        GameScreenManager::ReplaceScreen(ScreenID::START_SCREEN, false);
        Pose(Content::SceneClips::StartScreenPose());
        m_parlour.sceneAnimator->StartScreen();
        m_parlour.referenceImageAnimator->GetSceneObject().SetActive(true);
        m_parlour.referenceImageAnimator->PlayAnimation(ReferenceImage::ANIM_SHOWREFERENCEIMAGE);
        m_parlour.referenceImageInstructionText->SetActive(false);
    }

    void ShowGame()
    {
        GameScreenManager::ReplaceScreen(ScreenID::GAME_SCREEN, false);
        m_parlour.referenceImageAnimator->PlayAnimation(ReferenceImage::ANIM_SCALEDOWNFROMINTRO);
        m_parlour.referenceImageInstructionText->SetActive(true);
        Pose(Content::SceneClips::LookingDownPose());
    }

    // A ball is big enough: done and undo come in; the mixing tip stands in for the fifth level's.
    void BallReady()
    {
        GameplayEvents::SendBallIsReadyEvent();
        if (auto* screen = dynamic_cast<GameScreen*>(VLUserInterface::ScreenManager::Instance()->GetCurrentScreen());
            screen != nullptr)
        {
            screen->GetAMixToolTip()->SetActive(true);
        }
    }

    void Toppings()
    {
        GameplayEvents::SendResetScoopEvent();
        if (auto* screen = dynamic_cast<GameScreen*>(VLUserInterface::ScreenManager::Instance()->GetCurrentScreen());
            screen != nullptr)
        {
            screen->GetAMixToolTip()->SetActive(false);
        }
        m_parlour.referenceImageAnimator->GetSceneObject().SetActive(true);
        Pose(Content::SceneClips::ToppingsPose());
        GameManager::Instance()->m_gameStage = GameManager::GameStage::TOPPINGS;
        GameplayEvents::SendStartToppingsEvent();
    }

    // One missed ball: two stars.
    void LevelComplete()
    {
        m_parlour.referenceImageAnimator->PlayAnimation(GameManager::ANIM_OUTRO);
        GameManager::Instance()->m_penaltyCount = 1;
        GameScreenManager::ReplaceScreen(ScreenID::LEVEL_COMPLETE, false);
    }

    // Seven levels played: the page shows them done and the eighth next.
    static void LevelSelect()
    {
        VLCore::Vorlen::SetInt("total_played_levels", 7);
        GameScreenManager::ReplaceScreen(ScreenID::LEVEL_SELECT, false);
    }

    void Restart()
    {
        m_next = 0;
        m_start = Now();
        GameManager::Instance()->m_gameStage = GameManager::GameStage::START_SCREEN;
    }

    Content::Parlour m_parlour;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    float m_start = 0.0f;
};

} // namespace

void BuildScreensSample(Scene& scene)
{
    static SampleSaveData saveData;
    saveData.manager = std::make_unique<VLCore::SaveDataManager>(*saveData.store);
    saveData.manager->Initialise(&saveData.projectInterface);
    UseSandboxServices(saveData.manager.get());

    scene.MakeCurrent();
    Content::RegisterSettingsButton();
    Content::RegisterScreens();

    const std::string assets = Content::DefaultAssetsFolder();
    LevelSetLoadResult loaded = LevelLoader::LoadAssets(assets);
    if (!loaded)
    {
        Log::Error("screens sample: the levels did not load ({}); the screens show without a level", loaded.error);
    }
    const int levelCount = static_cast<int>(loaded.levelSet.levels.size());
    VLCore::Vorlen::SetInt("current_level", levelCount > SHOWN_LEVEL ? SHOWN_LEVEL : 0);
    LevelManager::Instance()->SetLevels(std::move(loaded.levelSet.levels), loaded.levelSet.loopBackLevel);

    const Content::Parlour parlour = Content::BuildParlour(scene, {.assetsFolder = assets});
    // A slide show: nothing on the screens reacts to presses.
    if (UI::EventSystem* events = UI::EventSystem::Of(scene); events != nullptr)
    {
        events->SetEnabled(false);
    }
    GameManager& game = *GameManager::Instance();
    game.m_iceCreamBallTexture = parlour.iceCreamBallTexture;
    game.m_scoopController = parlour.scoopController;
    game.m_referenceImageAnimator = parlour.referenceImageAnimator;

    if (levelCount > 0)
    {
        parlour.surface->CreateNewSurface();
        parlour.iceCreamBallTexture->NewLevel();
        parlour.referencePicture->SetSprite(LevelManager::Instance()->ReferenceImageForCurrentLevel());
    }
    parlour.coneParent->CreateNewCone();

    VLUserInterface::ScreenManager::Instance()->SetRootCanvas(parlour.canvas);
    GameScreenManager::PushScreen(ScreenID::START_SCREEN, false);
    scene.CreateObject("Screens Director").AddComponent<ScreensDirector>(parlour);
}

} // namespace Samples
