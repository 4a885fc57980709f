/*
 * Assembles the game's scene: interface, parlour, managers, customers and the start-up object.
 * BuildGameScene makes the parts in the order they need each other, handing the parlour's pieces
 * and the customer template to the game manager through AddGameManager. The level and game
 * managers are created inactive and passed to Bootstrap as an ordered list. Activating the
 * Bootstrap object is the last step, once its interfaces and their links are in place.
 */
#include "content/Game/GameScene.h"

#include "content/Characters/Customers.h"
#include "content/Screens/Screens.h"
#include "content/UI/InfoPopUp.h"
#include "content/UI/SettingsButton.h"
#include "content/UI/SettingsPopUp.h"

#include "Audio/AudioAutoButton.h"
#include "Audio/AudioInterface.h"
#include "Core/Input/CoreInputInterface.h"
#include "Core/PopUps/CoreUIInterface.h"
#include "Core/Startup/Analytics.h"
#include "Core/Startup/Bootstrap.h"
#include "Core/Startup/CoreDebuggingInterface.h"
#include "Core/UI/UIAnimator.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Template.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Flow/GameManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/SaveData/ProjectSaveDataInterface.h"
#include "Game/Scoop/ScoopController.h"
#include "Game/Scooping/IceCreamBall.h"
#include "Game/Scooping/IceCreamBallTexture.h"

#include <vector>

namespace Content
{

// The parlour must be built already, since its pointers are copied as they stand; a later change
// to the parlour's fields does not reach the manager.
GameManager& AddGameManager(Engine::Scene& scene, const Parlour& parlour,
                            std::shared_ptr<const Engine::Template> characterTemplate)
{
    // Inactive from the start, so the fields below are all set before the manager can become
    // active.
    Engine::SceneObject& gameObject = scene.CreateObject("Game Manager", nullptr, false);
    GameManager& manager = gameObject.AddComponent<GameManager>();
    manager.m_canvas = parlour.canvas;
    manager.m_iceCreamBall = parlour.iceCreamBall;
    manager.m_iceCreamBallTexture = parlour.iceCreamBallTexture;
    manager.m_referenceImageAnimator = parlour.referenceImageAnimator;
    manager.m_referenceImageInstructionText = parlour.referenceImageInstructionText;
    manager.m_referenceImage = parlour.referencePicture;
    manager.m_scoopController = parlour.scoopController;
    manager.m_coneParent = parlour.coneParent;
    manager.m_scene = parlour.scenery;
    // The parameter is this function's own share of the template, so moving it leaves the caller's
    // pointer intact.
    manager.m_characterTemplate = std::move(characterTemplate);
    return manager;
}

GameScene BuildGameScene(Engine::Scene& scene, GameSceneSettings settings)
{
    RegisterSettingsPopUp();
    RegisterSettingsButton();
    RegisterScreens();

    GameScene game;
    // The parlour is kept in the returned GameScene, and the reference below is to that copy.
    game.parlour = BuildParlour(scene, {.assetsFolder = settings.assetsFolder});
    Parlour& parlour = game.parlour;
    Engine::SceneObject& canvasObject = parlour.canvas->GetSceneObject();
    // The interface carries on across a scene load, along with the button sound component added to
    // the same object.
    canvasObject.SetSurvivesSceneLoad(true);
    // Every press on the interface clicks.
    canvasObject.AddComponent<VLAudio::AudioAutoButton>();
    scene.CreateObject("Analytics").AddComponent<VLCore::Analytics>();

    // The game's managers wait, inactive, until the start-up sequence has loaded the save data that they read.
    Engine::SceneObject& levelObject = scene.CreateObject("Level Manager", nullptr, false);
    game.levelManager = &levelObject.AddComponent<LevelManager>();
    // The level list is moved out of the settings, which must not be read for it afterwards. The
    // loop-back level is a separate value and is unaffected by the move.
    game.levelManager->SetLevels(std::move(settings.levels.levels), settings.levels.loopBackLevel);

    // The customer manager is made anew under this node for every level; the first one comes from the template too.
    Engine::SceneObject& customers = scene.CreateObject("Customers");
    // One template serves twice: it makes the first customer manager here, and the game manager
    // keeps it for the later ones. It has to exist before both uses.
    const std::shared_ptr<const Engine::Template> characterTemplate = MakeCharacterTemplate();
    characterTemplate->Instantiate(scene, &customers.GetTransform());

    game.gameManager = &AddGameManager(scene, parlour, characterTemplate);
    Engine::SceneObject& gameObject = game.gameManager->GetSceneObject();

    // The level manager comes before the game manager in this order, which Bootstrap receives
    // below. Both objects are still inactive at this point.
    const std::vector<Engine::SceneObject*> sceneExecutionOrder{&levelObject, &gameObject};

    // Built inactive, so that the interfaces are all in place when the start-up steps run on activation.
    Engine::SceneObject& bootstrapObject = scene.CreateObject("Bootstrap", nullptr, false);
    auto& coreUIInterface = bootstrapObject.AddComponent<VLCore::CoreUIInterface>(
        VLCore::CoreUIInterface::Settings{.infoPopUp = MakeInfoPopUpTemplate(), .canvas = parlour.canvas});
    auto& inputInterface = bootstrapObject.AddComponent<VLCore::CoreInputInterface>();
    auto& saveDataInterface = bootstrapObject.AddComponent<ProjectSaveDataInterface>();
    // Stays null when the settings have no mixer, and Bootstrap is then given that null, so a
    // scene can be built without sound.
    VLAudio::AudioInterface* audioInterface = nullptr;
    if (settings.mixer != nullptr)
    {
        // The mixer is dereferenced only inside this check.
        audioInterface = &bootstrapObject.AddComponent<VLAudio::AudioInterface>(
            VLAudio::AudioInterface::ForMixer(*settings.mixer, settings.soundList));
    }
    auto& debuggingInterface = bootstrapObject.AddComponent<VLCore::CoreDebuggingInterface>(
        VLCore::CoreDebuggingInterface::Settings{.debugSettings = std::make_shared<VLCore::DebugSettings>()});
    // Bootstrap is added last because its settings take the addresses of the interfaces above. A
    // new interface has to be added before this call and named here to be passed on.
    bootstrapObject.AddComponent<VLCore::Bootstrap>(VLCore::Bootstrap::Settings{
        .coreUIInterface = &coreUIInterface,
        .coreDebuggingInterface = &debuggingInterface,
        .inputInterface = &inputInterface,
        .saveDataInterface = &saveDataInterface,
        .audioInterface = audioInterface,
        .sceneExecutionOrder = sceneExecutionOrder,
    });
    // Must stay after the Bootstrap component and everything it points to: activation sets the
    // start-up going, and the game's managers have to exist by then.
    bootstrapObject.SetActive(true);
    // The result holds pointers to components that live in the scene, so it is of use only while
    // those objects exist.
    return game;
}

} // namespace Content
