// What the screen tests share. Both fixtures run over fresh save data in a headless scene, with the screens'
// real templates registered.
//
//   - ScreenFixture: the game screen on a bare canvas, with the levels, a cone whose toppings controller has no
//     bottle rig (a topping flows from its press), and a game manager made on demand that stands aside (its
//     place-scoop and finished-toppings handlers are unsubscribed; the test sets its stage).
//   - PlayedGameFixture: the game as the scene builds it, minus the start-up sequence: the parlour, the project's
//     levels, a stand-in customer whose walk-ins are short, the core UI for pop-ups, and the game manager, which
//     pushes the start screen and starts the first level before the first frame.
//
// Presses go through the pointers and the event system, as a finger's do.
#pragma once

#include "Game/Levels/GameTestSupport.h"

#include "content/Game/GameScene.h"
#include "content/Scene/Parlour.h"
#include "content/Screens/Screens.h"
#include "content/UI/SettingsPopUp.h"

#include "Core/PopUps/CoreUI.h"
#include "Core/PopUps/CoreUIInterface.h"
#include "Core/SaveData/Cantrel.h"
#include "Core/SaveData/HapticsService.h"
#include "Core/SaveData/Vorlen.h"
#include "Core/UI/UIAnimator.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/Template.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Rectangle.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterManager.h"
#include "Game/Cone/Cone.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Flow/GameManager.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Input/TouchArea.h"
#include "Game/Levels/LevelLoader.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Scoop/ScoopController.h"
#include "Game/Scooping/IceCreamBall.h"
#include "Game/Scooping/IceCreamBallTexture.h"
#include "Game/Toppings/ToppingsController.h"
#include "Game/UI/GameScreen.h"
#include "Game/UI/GameScreenManager.h"
#include "UserInterface/Screens/ScreenManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ScreenTests
{

inline constexpr const char* TOTAL_PLAYED_LEVELS = "total_played_levels";
inline constexpr const char* CURRENT_LEVEL = "current_level";

// Counts one gameplay event while it lives.
class EventCount
{
public:
    explicit EventCount(GameplayEvents::Event& event) : m_event(event)
    {
        m_event.Subscribe(GameplayEvents::Event::Handler::FromFunction(this, [this] { ++m_count; }));
    }
    ~EventCount() { m_event.Unsubscribe(GameplayEvents::Event::Handler::FromFunction(this, {})); }
    EventCount(const EventCount&) = delete;
    EventCount& operator=(const EventCount&) = delete;

    int Count() const { return m_count; }

private:
    GameplayEvents::Event& m_event;
    int m_count = 0;
};

// Vibration goes nowhere; the settings pop-up asks whether there is any.
class NoHaptics final : public VLCore::HapticsService
{
public:
    void Trigger(int /*hapticType*/) override {}
    void TriggerBurst(int, float, int, bool) override {}
    bool GetSupported() const override { return false; }
    bool GetEnabled() const override { return false; }
    void SetEnabled(bool) override {}
};

// The fixture's base: save data, a quiet log, the screens' templates, and presses through the pointers.
class ScreenTestBase : public GameTests::GameSceneFixture
{
protected:
    void SetUp() override
    {
        Engine::Log::SetEchoToStandardError(false);
        GameSceneFixture::SetUp();
        GetScene().MakeCurrent();
        TouchArea::ResetPressed();
        VLCore::Cantrel::InitialiseHapticsCantrel(&m_haptics);
        Content::RegisterScreens();
    }
    void TearDown() override
    {
        GameSceneFixture::TearDown();
        Engine::Log::SetEchoToStandardError(true);
    }

    static void SetPlayedLevels(int played) { VLCore::Vorlen::SetInt(TOTAL_PLAYED_LEVELS, played); }
    static int PlayedLevels() { return VLCore::Vorlen::GetInt(TOTAL_PLAYED_LEVELS, 0); }

    // The screen pixel at the centre of a UI element, with the canvases laid out as they are now.
    Engine::Vector2 ScreenPointOf(Engine::SceneObject& element)
    {
        GetScene().System<Engine::UI::EventSystem>().UpdateLayout();
        const Engine::UI::ElementFrame frame = Engine::UI::RectangleOf(element).Frame();
        return Engine::UI::Canvas::RootOf(element)->CanvasToScreenPosition(frame.ToCanvas(frame.rect.Centre()));
    }
    // A pointer going down (one frame) or up (one frame) on an element.
    void Press(Engine::SceneObject& element, int pointer = 0)
    {
        GetScene().GetPointers().QueuePress(pointer, ScreenPointOf(element));
        GetScene().StepFrame();
    }
    void Release(Engine::SceneObject& element, int pointer = 0)
    {
        GetScene().GetPointers().QueueRelease(pointer, ScreenPointOf(element));
        GetScene().StepFrame();
    }
    // Released where it went down, which may be gone by then.
    void Tap(Engine::SceneObject& element, int pointer = 0)
    {
        const Engine::Vector2 point = ScreenPointOf(element);
        GetScene().GetPointers().QueuePress(pointer, point);
        GetScene().StepFrame();
        GetScene().GetPointers().QueueRelease(pointer, point);
        GetScene().StepFrame();
    }
    // Frames of game time (1/60 s each, headless).
    void StepSeconds(float seconds) { GetScene().StepFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    static VLUserInterface::Screen* CurrentScreen()
    {
        return VLUserInterface::ScreenManager::Instance()->GetCurrentScreen();
    }
    template <typename T>
    static T* Current()
    {
        return dynamic_cast<T*>(CurrentScreen());
    }

    NoHaptics m_haptics;
};

// --- The game screen on its own --------------------------------------------------------------------------------

class ScreenFixture : public ScreenTestBase
{
protected:
    // Offered by every level, in this order: two sauces and a one-shot.
    enum Button
    {
        CARAMEL = 0,
        CHOCOLATE = 1,
        CHERRY = 2,
    };

    // The game screen at level index `levelIndex` with `played` levels completed.
    GameScreen& Build(int levelIndex = 0, int played = 0)
    {
        SetPlayedLevels(played);
        VLCore::Vorlen::SetInt(CURRENT_LEVEL, levelIndex);
        m_caramel = GameTests::MakeTopping("caramel", ToppingTypes::ToppingType::CARAMEL);
        m_chocolate = GameTests::MakeTopping("chocolate", ToppingTypes::ToppingType::CHOCOLATE);
        m_cherry = GameTests::MakeTopping("cherry", ToppingTypes::ToppingType::ONE_SHOT);
        std::vector<std::shared_ptr<const Level>> levels;
        for (int i = 0; i < 6; ++i)
        {
            GameTests::LevelRecipe recipe;
            recipe.offered = {m_caramel, m_chocolate, m_cherry};
            recipe.name = "level" + std::to_string(i);
            levels.push_back(GameTests::MakeLevel(recipe));
        }
        LevelManager::Instance()->SetLevels(std::move(levels), 0);

        Engine::Scene& scene = GetScene();
        Engine::SceneObject& canvasObject = scene.CreateObject("Canvas");
        m_canvas = &canvasObject.AddComponent<Engine::UI::Canvas>();
        canvasObject.AddComponent<Engine::UI::CanvasScaler>();
        VLUserInterface::ScreenManager::Instance()->SetRootCanvas(m_canvas);

        // A cone without a bottle rig: a sauce flows from its press.
        ConeParent& coneParent = scene.CreateObject("Cone Stand").AddComponent<ConeParent>();
        coneParent.m_coneTemplate =
            std::make_shared<Engine::Template>("Cone",
                                               [](Engine::SceneObject& root)
                                               {
                                                   auto& cone = root.AddComponent<Cone>();
                                                   cone.m_toppingsController = &root.AddComponent<ToppingsController>();
                                                   Engine::SceneObject& active =
                                                       root.GetScene().CreateObject("ActiveCone", &root.GetTransform());
                                                   root.GetScene().CreateObject("ConeModel", &active.GetTransform());
                                                   cone.m_activeCone = &active;
                                               });
        coneParent.CreateNewCone();

        GameManager* manager = GameManager::Instance();
        GameplayEvents::PlaceScoop.Unsubscribe(manager, &GameManager::GameplayEvent_PlaceScoop);
        GameplayEvents::FinishedToppings.Unsubscribe(manager, &GameManager::GameplayEvents_FinishedToppings);

        m_screen =
            dynamic_cast<GameScreen*>(GameScreenManager::PushScreen(GameScreenManager::ScreenID::GAME_SCREEN, false));
        EXPECT_NE(m_screen, nullptr);
        scene.StepFrame();
        return *m_screen;
    }

    ToppingsController& Toppings() const { return *ConeParent::Instance()->m_coneSystem->ToppingsController(); }
    Engine::SceneObject& DoneButton() const { return m_screen->DoneButtonAnimator()->GetSceneObject(); }
    Engine::SceneObject& UndoFace() const
    {
        return m_screen->UndoButtonAnimator()->GetTransform().Find("Face")->GetSceneObject();
    }
    Engine::SceneObject& ToppingButtonObject(int index) const
    {
        return m_screen->ToppingButtonsParent()->GetTransform().GetChild(index).GetSceneObject();
    }
    // The ball is ready, the toppings stage starts, and the tray has come up.
    void ReachToppings()
    {
        GameplayEvents::SendBallIsReadyEvent();
        GetScene().StepFrame();
        GameplayEvents::SendResetScoopEvent();
        GameManager::Instance()->m_gameStage = GameManager::GameStage::TOPPINGS;
        GameplayEvents::SendStartToppingsEvent();
        StepSeconds(GameScreen::TOPPING_BUTTONS_DELAY + 0.6f);
    }

    Engine::UI::Canvas* m_canvas = nullptr;
    GameScreen* m_screen = nullptr;
    ToppingRef m_caramel;
    ToppingRef m_chocolate;
    ToppingRef m_cherry;
};

// --- The game as the scene builds it ---------------------------------------------------------------------------

class PlayedGameFixture : public ScreenTestBase
{
protected:
    // How long the stand-in customer takes to walk in.
    static constexpr float WALK_IN_SECONDS = 0.3f;

    void Build(int played = 0)
    {
        SetPlayedLevels(played);
        Engine::Scene& scene = GetScene();
        Content::RegisterSettingsPopUp();

        LevelSetLoadResult loaded = LevelLoader::LoadAssets(SCOOPS_ASSETS_DIR);
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        LevelManager& levels = scene.CreateObject("Level Manager").AddComponent<LevelManager>();
        levels.SetLevels(std::move(loaded.levelSet.levels), loaded.levelSet.loopBackLevel);

        m_parlour = Content::BuildParlour(scene, {.assetsFolder = SCOOPS_ASSETS_DIR});

        // Pop-ups go on the parlour's canvas through the core UI, as the start-up sequence sets it up.
        m_coreUIInterface =
            &scene.CreateObject("CoreUIInterface")
                 .AddComponent<VLCore::CoreUIInterface>(VLCore::CoreUIInterface::Settings{.canvas = m_parlour.canvas});
        m_coreUI.emplace(m_coreUIInterface);
        VLCore::Cantrel::InitialiseCoreCantrel(nullptr, nullptr, nullptr, nullptr, &*m_coreUI, nullptr, nullptr);

        Engine::SceneObject& customers = scene.CreateObject("Customers");
        const auto customerTemplate = StandInCustomers();
        customerTemplate->Instantiate(scene, &customers.GetTransform());

        m_manager = &Content::AddGameManager(scene, m_parlour, customerTemplate);
        m_manager->GetSceneObject().SetActive(true);
        // The first frame starts the first level: the start screen and the customer walking in.
        scene.StepFrame();
    }

    // One customer whose walk-ins are short clips with nothing to animate.
    static std::shared_ptr<const Engine::Template> StandInCustomers()
    {
        return std::make_shared<Engine::Template>(
            "CharacterManager",
            [](Engine::SceneObject& root)
            {
                Engine::SceneObject& model = root.GetScene().CreateObject("Customer", &root.GetTransform());
                auto& controller = model.AddComponent<Engine::AnimationController>();
                std::vector<VLCore::UIAnimState> states;
                for (const char* name : {Character::ANIM_CUSTOMER_INTRO_01, Character::ANIM_CUSTOMER_INTRO_02,
                                         Character::ANIM_CUSTOMER_INTRO_03, Character::ANIM_CUSTOMER_INTRO_04})
                {
                    controller.AddState(
                        {.name = name, .clip = std::make_shared<Engine::AnimationClip>(name, WALK_IN_SECONDS)});
                    states.push_back({.animationName = name});
                }
                controller.SetDefaultState("");
                model.AddComponent<VLCore::UIAnimator>(
                    VLCore::UIAnimator::Settings{.animStates = std::move(states), .animator = &controller});
                Character& character = model.AddComponent<Character>();
                root.AddComponent<CharacterManager>().m_characters = {&character};
            });
    }

    // The customer has walked in and the start prompt is up.
    void WaitForTheCustomer() { StepSeconds(WALK_IN_SECONDS + Character::PRESS_START_DELAY + 0.2f); }

    Content::Parlour m_parlour;
    VLCore::CoreUIInterface* m_coreUIInterface = nullptr;
    std::optional<VLCore::CoreUI> m_coreUI;
    GameManager* m_manager = nullptr;
};

} // namespace ScreenTests
