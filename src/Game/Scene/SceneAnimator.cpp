/*
 * Drives the scoop and the cone stand from fields that animation clips write, and ties the end of
 * each clip to the next step of the game. Placing a scoop saves its pose, plays the clip and drops
 * the ball at an event in it; resetting then brings the scoop back and starts the next scooping.
 * OnFrame moves the scoop only while m_scoopActive is set, whereas OnPhysicsStep moves the cone in
 * every step. Toppings, hand-over and start screen clips end in StopAnimator, which lets go of the
 * scoop.
 */
#include "Game/Scene/SceneAnimator.h"

#include "Core/SaveData/Vorlen.h"
#include "Engine/Platform/HapticType.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Game/Camera/CameraController.h"
#include "Game/Cone/ConeParent.h"
#include "Game/Flow/GameManager.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Scooping/IceCreamBallTexture.h"

SceneAnimator::SceneAnimator(const Settings& settings)
    : m_animator(settings.animator), m_iceCreamBallTexture(settings.iceCreamBallTexture),
      m_coneParent(settings.coneParent), m_cameraController(settings.cameraController),
      m_scoopTransform(settings.scoopTransform), m_cameraTransform(settings.cameraTransform),
      m_coneTransform(settings.coneTransform), m_scoopPosition(settings.scoopPosition),
      m_scoopRotation(settings.scoopRotation), m_conePosition(settings.conePosition),
      m_coneRotation(settings.coneRotation), m_wholeSystemOffset(settings.wholeSystemOffset)
{
    // Clips reach these fields and methods by name, so a changed string cuts off the clips that
    // use the old one.
    ExposeField("m_scoopPosition", &m_scoopPosition);
    ExposeField("m_scoopRotation", &m_scoopRotation);
    ExposeField("m_scoopBlend", &m_scoopBlend);
    ExposeField("m_cameraPosition", &m_cameraPosition);
    ExposeField("m_cameraRotation", &m_cameraRotation);
    ExposeField("m_conePosition", &m_conePosition);
    ExposeField("m_coneRotation", &m_coneRotation);
    ExposeMethod(DROP_EVENT, [this] { AnimEventDropIceCream(); });
    ExposeMethod("PlaceScoopFinished", [this] { PlaceScoopFinished(); });
    ExposeMethod("FinishedResetingForNextScoop", [this] { FinishedResetingForNextScoop(); });
    ExposeMethod("StopAnimator", [this] { StopAnimator(); });
    ExposeMethod("MoveConeDown", [this] { MoveConeDown(); });
    ExposeMethod("ForceScoopDropPosition", [this] { ForceScoopDropPosition(); });
}

// --- Lifecycle --------------------------------------------------------------------------------------------------

void SceneAnimator::OnCreate()
{
    SceneSingleton::OnCreate();
    // The base class may have ended this object's life; it must not subscribe to the event then.
    if (!IsAlive())
    {
        return;
    }
    if (m_animator.IsNone())
    {
        m_animator = GetComponent<VLCore::UIAnimator>();
    }
    GameplayEvents::PlaceScoop.Subscribe(this, &SceneAnimator::GameplayEvent_PlaceScoop);
}

void SceneAnimator::OnDestroy()
{
    GameplayEvents::PlaceScoop.Unsubscribe(this, &SceneAnimator::GameplayEvent_PlaceScoop);
    SceneSingleton::OnDestroy();
}

void SceneAnimator::OnStart()
{
    // The scoop's resting pose is taken once, before a clip drives it. ResetForNextScoop later
    // uses it as the pose to return to.
    m_scoopActive = false;
    const Engine::Transform& scoop = ScoopTransform();
    m_initialScoopPosition = scoop.Position();
    m_initialScoopRotation = scoop.Rotation();
}

void SceneAnimator::OnFrame()
{
    UpdateScoopPosition();
}

void SceneAnimator::OnPhysicsStep()
{
    // Every step, so that the colliders on the cone move with the stand in the step that moved it.
    if (Engine::SceneObject* cone = m_coneTransform.Get(); cone != nullptr)
    {
        // Unlike the scoop, the cone takes its pose straight from the fields, with the full
        // offset, no blend and no regard to m_scoopActive.
        cone->GetTransform().SetPositionAndRotation(m_conePosition + m_wholeSystemOffset,
                                                    Engine::Maths::Euler(m_coneRotation));
    }
}

Engine::Transform& SceneAnimator::ScoopTransform() const
{
    return m_scoopTransform->GetTransform();
}

void SceneAnimator::Play(const char* state, VLCore::UIAnimator::Callback onFinished)
{
    m_animator->PlayAnimation(state, std::move(onFinished));
}

// --- Clips ------------------------------------------------------------------------------------------------------

void SceneAnimator::GameplayEvent_PlaceScoop()
{
    PlayPlaceScoopAnimation();
}

// The scoop's present pose becomes the start of the blend. With the blend at 0 its x, z and
// rotation stay as they are until the clip raises m_scoopBlend, so it does not jump sideways when
// driving begins.
void SceneAnimator::PlayPlaceScoopAnimation()
{
    const Engine::Transform& scoop = ScoopTransform();
    m_preAnimScoopPosition = scoop.Position();
    m_preAnimScoopRotation = scoop.Rotation();
    m_scoopBlend = 0.0f;
    Play(ANIM_PLACESCOOP, [this] { PlaceScoopFinished(); });
    MoveConeDown();
    m_scoopActive = true;
}

// The scoop is put into its fixed drop pose before the ball is handed over, so the exact frame in
// which the event fires does not shift the ball. The cone is told of the ball before it is
// detached; without a pixel sphere it is given a null transform.
void SceneAnimator::AnimEventDropIceCream()
{
    ForceScoopDropPosition();
    Engine::SceneObject* sphere = m_iceCreamBallTexture->PixelSphere();
    m_coneParent->AddABall(sphere != nullptr ? &sphere->GetTransform() : nullptr);
    m_iceCreamBallTexture->DetachBallAndReparent(m_coneParent->Cone());
    VLCore::Vorlen::TriggerHaptics(static_cast<int>(Engine::HapticType::Heavy));
}

void SceneAnimator::PlaceScoopFinished()
{
    GameManager::Instance()->IceCreamBallHasBeenAdded();
}

// The resting pose replaces the saved one as the end of the blend at 0. As the clip brings
// m_scoopBlend down, the scoop's x, z and rotation approach the values taken in OnStart.
void SceneAnimator::ResetForNextScoop()
{
    m_preAnimScoopPosition = m_initialScoopPosition;
    m_preAnimScoopRotation = m_initialScoopRotation;
    // The scoop stays driven: it follows the clip back to the tub.
    Play(ANIM_RESETSCOOPANDCONE, [this] { FinishedResetingForNextScoop(); });
}

// Clears the local poses of the scoop and its parent, so nothing left over from the clip shifts
// the next round. The start event goes out after that, so its listeners find the scoop in place.
void SceneAnimator::FinishedResetingForNextScoop()
{
    Engine::Transform& scoop = ScoopTransform();
    if (Engine::Transform* parent = scoop.Parent(); parent != nullptr)
    {
        parent->SetLocalPose(Engine::Vector3(0.0f), Engine::Maths::Identity());
    }
    scoop.SetLocalPose(Engine::Vector3(0.0f), Engine::Maths::Identity());
    GameplayEvents::SendStartScoopingEvent();
    // The scoop controller takes the scoop over again.
    m_scoopActive = false;
}

// Does not touch m_scoopActive: a scoop still driven after its last placing follows this clip
// until StopAnimator runs.
void SceneAnimator::PrepareForToppings()
{
    Play(ANIM_AFTERLASTBALLHASBEENPLACED, [this] { StopAnimator(); });
    m_cameraController->MoveToToppings();
}

// Switches driving on again, since StopAnimator turned it off at the end of an earlier clip and
// the scoop would otherwise ignore this one.
void SceneAnimator::HandConeToCustomer()
{
    m_scoopActive = true;
    Play(ANIM_HANDCONETOCUSTOMER, [this] { StopAnimator(); });
}

void SceneAnimator::StartScreen()
{
    Play(ANIM_STARTSCREEN, [this] { StopAnimator(); });
}

void SceneAnimator::StopAnimator()
{
    // The scene's controller keeps its state; only the scoop is no longer driven.
    m_scoopActive = false;
}

void SceneAnimator::MoveConeDown()
{
    m_coneParent->MoveToAccomodateIceCreamBalls();
}

void SceneAnimator::ForceScoopDropPosition()
{
    // Written past the blend and at once; while the scoop is driven, the next UpdateScoopPosition
    // replaces this pose.
    ScoopTransform().SetPositionAndRotation(DROP_POSITION + m_wholeSystemOffset, Engine::Maths::Euler(DROP_ROTATION));
}

void SceneAnimator::AttachConeToCustomersHand(Engine::Transform* /*hand*/, Engine::Transform* prototype)
{
    m_coneParent->AttachConeSystemToCharacterHand(prototype);
}

void SceneAnimator::UpdateScoopPosition()
{
    if (!m_scoopActive)
    {
        return;
    }
    // With a saved pose of (0, 2, 0), a clip position of (4, 5, 0), an offset of (2, 1, 0) and a
    // blend of 0.5, the target is (6, 6, 0) and the scoop lands at (3, 5, 0): x is halfway, y is
    // the clip's own.
    const Engine::Vector3 target = m_scoopPosition + m_wholeSystemOffset;
    const Engine::Vector3 p = Engine::Maths::Lerp(m_preAnimScoopPosition, target, m_scoopBlend);
    // The height comes straight from the clip, without the blend and without the offset.
    ScoopTransform().SetPositionAndRotation(
        {p.x, m_scoopPosition.y, p.z},
        Engine::Maths::Slerp(m_preAnimScoopRotation, Engine::Maths::Euler(m_scoopRotation), m_scoopBlend));
}
