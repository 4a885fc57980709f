// What the customer tests share: the real customer template instantiated in a quiet headless scene, the game
// manager's stand-ins for the reference picture (so that the end of a walk-in shows it without a real panel), and
// the events of the bus counted with the scene time at which they came.
#pragma once

#include "Game/Scene/SceneTestSupport.h"

#include "content/Characters/Customers.h"

#include "Core/UI/UIAnimator.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Rectangle.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterManager.h"
#include "Game/Flow/GameManager.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Levels/Level.h"
#include "Game/Levels/LevelManager.h"

#include <memory>
#include <string>
#include <vector>

namespace CustomerTests
{

// The times (scene clock) at which one bus event was sent, while the recorder lives.
class EventTimes
{
public:
    EventTimes(GameplayEvents::Event& event, Engine::Scene& scene) : m_event(event), m_scene(scene)
    {
        m_event.Subscribe(m_handler);
    }
    ~EventTimes() { m_event.Unsubscribe(m_handler); }
    EventTimes(const EventTimes&) = delete;
    EventTimes& operator=(const EventTimes&) = delete;

    const std::vector<float>& Times() const { return m_times; }
    int Count() const { return static_cast<int>(m_times.size()); }

private:
    GameplayEvents::Event& m_event;
    Engine::Scene& m_scene;
    std::vector<float> m_times;
    BasicDelegate m_handler =
        BasicDelegate::FromFunction(this, [this] { m_times.push_back(m_scene.GetClock().Time()); });
};

// The customer template under a node at the world origin, as the game places it, with a level whose picture the
// end of a walk-in shows and the game manager's reference-picture stand-ins.
class CustomerScene : public SceneTests::QuietScene
{
protected:
    CustomerScene()
    {
        auto level = std::make_shared<Level>();
        level->name = "customer test level";
        level->balls.resize(1);
        m_scene.CreateObject("Level Manager").AddComponent<LevelManager>();
        LevelManager::Instance()->SetLevels({level}, 0);

        GameManager& game = *GameManager::Instance();
        Engine::SceneObject& picture = m_scene.CreateObject("Reference Picture");
        picture.AddComponent<Engine::UI::Rectangle>();
        game.m_referenceImage = &picture.AddComponent<Engine::UI::Image>();
        // The panel starts hidden, as the parlour's does; showing the picture makes it active.
        m_panel = &m_scene.CreateObject("Reference Panel", nullptr, false);
        auto& panelController = m_panel->AddComponent<Engine::AnimationController>();
        panelController.AddState(
            {.name = GameManager::ANIM_SHOWREFERENCEIMAGE,
             .clip = std::make_shared<Engine::AnimationClip>(GameManager::ANIM_SHOWREFERENCEIMAGE, 0.5f)});
        game.m_referenceImageAnimator = &m_panel->AddComponent<VLCore::UIAnimator>(VLCore::UIAnimator::Settings{
            .animStates = {{.animationName = GameManager::ANIM_SHOWREFERENCEIMAGE}}, .animator = &panelController});
        game.m_referenceImageInstructionText = &m_scene.CreateObject("Instruction");

        m_customers = &m_scene.CreateObject("Customers");
        m_template = Content::MakeCharacterTemplate();
        m_template->Instantiate(m_scene, &m_customers->GetTransform());
    }

    CharacterManager& Manager() const { return *CharacterManager::Instance(); }
    Character& Current() const { return *Manager().CurrentCharacter(); }
    int CustomerCount() const { return static_cast<int>(Manager().m_characters.size()); }

    // Makes customer `index` the current one, as a new level's draw would.
    Character& Choose(int index)
    {
        CharacterManager::m_currentCharacter = index;
        Manager().ActivateCharacter(index);
        return Current();
    }

    // Steps frames until `done` holds (true) or `limit` seconds have passed (false).
    template <typename Condition>
    bool StepUntil(Condition&& done, float limit)
    {
        const float end = m_scene.GetClock().Time() + limit;
        while (!done())
        {
            if (m_scene.GetClock().Time() > end)
            {
                return false;
            }
            m_scene.StepFrame();
        }
        return true;
    }

    float Now() const { return m_scene.GetClock().Time(); }

    Engine::SceneObject* m_panel = nullptr;
    Engine::SceneObject* m_customers = nullptr;
    std::shared_ptr<const Engine::Template> m_template;
};

} // namespace CustomerTests
