// The customers in the parlour, one after another, as the end of a level brings them: a customer walks in (one of
// its four walk-ins) and the order pops up; it waits, fidgeting, while the camera turns to the cone; the cone, with
// two balls on it, rises out of its holder and is held out, the customer takes it and admires it, reacts to the
// stars (three, one, two, in turn) and walks off with it; the camera pulls back and the next customer comes. The
// customer manager is made anew from its template for each one, as every new level does.
#include "samples/Sample.h"
#include "samples/SandboxServices.h"

#include "content/Characters/Customers.h"
#include "content/Scene/Parlour.h"
#include "content/Scene/ParlourLayout.h"
#include "content/Scene/SceneClips.h"

#include "Core/UI/UIAnimator.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Base/Log.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/Image.h"
#include "Game/Camera/CameraController.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterManager.h"
#include "Game/Cone/Cone.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Flow/GameManager.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Levels/LevelLoader.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Scene/SceneAnimator.h"
#include "Game/Scoop/ScoopController.h"
#include "Game/Scooping/IceCreamBallTexture.h"
#include "Game/Scooping/Surface.h"

#include <memory>
#include <string>
#include <vector>

namespace Samples
{

using namespace Engine;

namespace
{

// The rig's move from the start screen's pose straight to the toppings', which the game never makes (it looks
// down at the tub in between).
constexpr const char* RIG_TO_TOPPINGS = "Sample-StartToToppings";

std::shared_ptr<AnimationClip> RigToToppings()
{
    const Content::SceneClips::RigPose from = Content::SceneClips::StartScreenPose();
    const Content::SceneClips::RigPose to = Content::SceneClips::ToppingsPose();
    const float length = 1.3f;
    auto clip = std::make_shared<AnimationClip>(RIG_TO_TOPPINGS, length);
    const auto ease = [&](const char* property, const Vector3& a, const Vector3& b)
    {
        clip->AddCurves("", property,
                        {Curve::EaseInOut(0.0f, a.x, length, b.x), Curve::EaseInOut(0.0f, a.y, length, b.y),
                         Curve::EaseInOut(0.0f, a.z, length, b.z)});
    };
    ease("position", from.position, to.position);
    ease("rotation", from.rotation, to.rotation);
    return clip;
}

// Runs the customers' round, one step per phase, on the clock.
class CustomersDirector : public Component
{
public:
    // Seconds: the order stays big a moment, the customer waits while the camera turns, and the level's end is
    // timed as the game times it.
    static constexpr float ORDER_SHOWN = 0.9f;
    static constexpr float WAIT_AFTER_ORDER = 0.8f;
    static constexpr float CAMERA_TURN = 1.5f;

    CustomersDirector(const Content::Parlour& parlour, std::shared_ptr<const Template> customers,
                      SceneObject& customersNode)
        : m_parlour(parlour), m_template(std::move(customers)), m_customersNode(customersNode)
    {
    }

    void OnStart() override
    {
        GameplayEvents::ShowTapToStart.Subscribe(m_onPrompt);
        GameplayEvents::ShowComparisonPopup.Subscribe(m_onWalkedOff);
        m_rig = m_parlour.cameraController->GetSceneObject().GetComponent<AnimationController>();
        m_rig->AddState({.name = RIG_TO_TOPPINGS, .clip = RigToToppings()});
        NextCustomer();
    }

    void OnDestroy() override
    {
        GameplayEvents::ShowTapToStart.Unsubscribe(m_onPrompt);
        GameplayEvents::ShowComparisonPopup.Unsubscribe(m_onWalkedOff);
    }

    void OnFrame() override
    {
        const float since = Now() - m_phaseStart;
        switch (m_phase)
        {
        case Phase::WalkingIn:
            break;
        case Phase::Ordering:
            if (since >= ORDER_SHOWN)
            {
                // As the start of the game does: the order goes to its corner.
                m_parlour.referenceImageAnimator->PlayAnimation(GameManager::ANIM_SCALEDOWNFROMINTRO);
                Begin(Phase::Waiting);
            }
            break;
        case Phase::Waiting:
            if (since >= WAIT_AFTER_ORDER)
            {
                Picture("waiting");
                m_rig->Play(RIG_TO_TOPPINGS);
                Begin(Phase::Turning);
            }
            break;
        case Phase::Turning:
            if (since >= CAMERA_TURN)
            {
                m_parlour.referenceImageAnimator->PlayAnimation(GameManager::ANIM_OUTRO);
                StartRoutine(LevelEnd());
                Begin(Phase::Ending);
            }
            break;
        case Phase::Ending:
        case Phase::WalkingOff:
            break;
        }
    }

private:
    enum class Phase
    {
        WalkingIn,
        Ordering,
        Waiting,
        Turning,
        Ending,
        WalkingOff,
    };

    float Now() const { return GetScene().GetClock().Time(); }
    void Begin(Phase phase)
    {
        m_phase = phase;
        m_phaseStart = Now();
    }
    void Picture(const std::string& moment)
    {
        GetScene().System<RenderSystem>().RequestScreenshot(m_name + "-" + moment);
    }

    // The next customer in turn, from a fresh manager, as a new level makes it.
    void NextCustomer()
    {
        if (CharacterManager* old = CharacterManager::Instance(); old != nullptr)
        {
            GetScene().Destroy(old->GetSceneObject(), Destruction::Now);
        }
        m_template->Instantiate(GetScene(), &m_customersNode.GetTransform());
        CharacterManager& manager = *CharacterManager::Instance();
        const int index = m_round % static_cast<int>(manager.m_characters.size());
        CharacterManager::m_currentCharacter = index;
        manager.ActivateCharacter(index);
        m_name = manager.CurrentCharacter()->GetSceneObject().Name();
        m_parlour.referenceImageAnimator->GetSceneObject().SetActive(false);
        m_parlour.coneParent->CreateNewCone();
        AddBalls();
        m_parlour.sceneAnimator->StartScreen();
        manager.WalkIn();
        Log::Info("customers sample: {} walks in", m_name);
        Begin(Phase::WalkingIn);
    }

    // Two balls on the new cone, stacked as the scooping would have left them.
    void AddBalls()
    {
        Cone* cone = m_parlour.coneParent->m_coneSystem.Get();
        if (cone == nullptr || cone->ActiveCone() == nullptr)
        {
            return;
        }
        Transform& stack = *cone->ActiveCone();
        static const std::shared_ptr<Mesh> ball = MeshBuilder::Sphere({.radius = 1.0f, .segments = 32, .rings = 18});
        const Colour flavours[] = {{0.98f, 0.62f, 0.7f, 1.0f}, {0.62f, 0.9f, 0.76f, 1.0f}};
        for (int i = 0; i < 2; ++i)
        {
            SceneObject& object = GetScene().CreateObject("Ball", &stack);
            object.GetTransform().SetLocalPosition(
                {0.0f, Content::ParlourLayout::BALL_ABOVE_RIM + Content::ParlourLayout::CONE_BALL_STEP * i, 0.0f});
            auto material = std::make_shared<Material>("Lit", "Sample Ball");
            material->SetColour(flavours[i]);
            material->SetFloat("_Gloss", 0.55f);
            material->SetFloat("_Sheen", 0.3f);
            auto& renderer = object.AddComponent<MeshRenderer>();
            renderer.SetMesh(ball);
            renderer.SetSharedMaterial(material);
        }
        stack.SetLocalPosition({0.0f, -Content::ParlourLayout::CONE_BALL_STEP, 0.0f});
    }

    // The level's end as the game times it: the hand-over, the grab, the stars, the reaction.
    Routine LevelEnd()
    {
        co_await WaitForSeconds(GameManager::HAND_OVER_DELAY);
        m_parlour.sceneAnimator->HandConeToCustomer();
        co_await WaitForSeconds(GameManager::GRAB_DELAY);
        CharacterManager::Instance()->GrabCone();
        co_await WaitForSeconds(1.3f);
        Picture("grab");
        co_await WaitForSeconds(GameManager::LEVEL_COMPLETE_DELAY + GameManager::REACTION_DELAY - 1.3f);
        const int stars[] = {3, 1, 2};
        CharacterManager::Instance()->PlayReaction(stars[m_round % 3]);
        Begin(Phase::WalkingOff);
        co_await WaitForSeconds(0.6f);
        Picture("reaction");
    }

    void OnPrompt() { Begin(Phase::Ordering); }

    void OnWalkedOff()
    {
        ++m_round;
        m_parlour.cameraController->PullBackForStartScreen();
        NextCustomer();
    }

    Content::Parlour m_parlour;
    std::shared_ptr<const Template> m_template;
    SceneObject& m_customersNode;
    AnimationController* m_rig = nullptr;
    Phase m_phase = Phase::WalkingIn;
    float m_phaseStart = 0.0f;
    int m_round = 0;
    std::string m_name;
    BasicDelegate m_onPrompt = BasicDelegate::FromFunction(this, [this] { OnPrompt(); });
    BasicDelegate m_onWalkedOff = BasicDelegate::FromFunction(this, [this] { OnWalkedOff(); });
};

} // namespace

void BuildCustomersSample(Scene& scene)
{
    UseSandboxServices();

    scene.MakeCurrent();
    const std::string assets = Content::DefaultAssetsFolder();
    LevelSetLoadResult loaded = LevelLoader::LoadAssets(assets);
    if (!loaded)
    {
        Log::Error("customers sample: the levels did not load ({}); no order is shown", loaded.error);
    }
    std::vector<std::shared_ptr<const Level>> levels = std::move(loaded.levelSet.levels);
    if (levels.empty())
    {
        levels.push_back(std::make_shared<Level>());
    }
    LevelManager::Instance()->SetLevels(std::move(levels), 0);

    const Content::Parlour parlour = Content::BuildParlour(scene, {.assetsFolder = assets});
    // What the game manager needs to show the order when a customer has walked in.
    GameManager& game = *GameManager::Instance();
    game.m_referenceImage = parlour.referencePicture;
    game.m_referenceImageAnimator = parlour.referenceImageAnimator;
    game.m_referenceImageInstructionText = parlour.referenceImageInstructionText;
    game.m_iceCreamBallTexture = parlour.iceCreamBallTexture;
    game.m_scoopController = parlour.scoopController;
    game.m_coneParent = parlour.coneParent;
    if (loaded)
    {
        parlour.surface->CreateNewSurface();
        parlour.iceCreamBallTexture->NewLevel();
    }

    // The customers' node at the world origin, where the game puts it.
    SceneObject& customers = scene.CreateObject("Customers");
    std::shared_ptr<const Template> made = Content::MakeCharacterTemplate();
    made->Instantiate(scene, &customers.GetTransform());
    scene.CreateObject("Customers Director").AddComponent<CustomersDirector>(parlour, made, customers);
}

} // namespace Samples
