/*
 * Plays a customer's animations and links them through finish callbacks: the end of a walk-in
 * shows the reference picture and starts a delayed prompt, and the end of a reaction starts a
 * walk-off by itself. The star count is stored with the reaction and read again for the walk-off.
 * The grab has no callback; the cone changes hands when TransferConeToHand is called by its
 * exposed name. OnCreate looks up the animator, so it has to run before any animation is played.
 */
#include "Game/Characters/Character.h"

#include "Engine/Base/Random.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Game/Flow/GameManager.h"
#include "Game/Flow/GameplayEvents.h"
#include "Game/Scene/SceneAnimator.h"

Character::Character(const Settings& settings)
    : m_gender(settings.gender), m_coneContainer(settings.coneContainer), m_prototypeCone(settings.prototypeCone)
{
    ExposeMethod(TRANSFER_CONE_TO_HAND_METHOD, [this] { TransferConeToHand(); });
}

void Character::OnCreate()
{
    m_animator = GetSceneObject().GetComponent<VLCore::UIAnimator>();
}

void Character::PlayAnimation(const std::string& name, VLCore::UIAnimator::Callback onFinished)
{
    m_animator->PlayAnimation(name, std::move(onFinished));
}

void Character::PlayWalkInAnim()
{
    // The subscript below is unchecked, so with four walk-ins k has to be 0 to 3.
    const int k = Engine::Random::Range(0, static_cast<int>(m_walkInAnims.size()));
    PlayAnimation(m_walkInAnims[static_cast<size_t>(k)], [this] { CharacterHasFinishedWalkingIn(); });
}

void Character::CharacterHasFinishedWalkingIn()
{
    GameManager::Instance()->ShowReferenceImage();
    StartRoutine(ShowPressStartAfterDelay());
}

Engine::Routine Character::ShowPressStartAfterDelay()
{
    co_await Engine::WaitForSeconds(PRESS_START_DELAY);
    GameplayEvents::SendShowTapToStartEvent();
}

void Character::PlayGrabConeAnim()
{
    PlayAnimation(ANIM_CUSTOMER_GRABICECREAM_01);
}

Engine::Transform* Character::ConeContainer() const
{
    Engine::SceneObject* node = m_coneContainer.Get();
    return node != nullptr ? &node->GetTransform() : nullptr;
}

Engine::Transform* Character::PrototypeCone() const
{
    Engine::SceneObject* node = m_prototypeCone.Get();
    return node != nullptr ? &node->GetTransform() : nullptr;
}

void Character::TransferConeToHand()
{
    // A missing track point is a missing editor reference: the runtime's null-reference error.
    Engine::Transform& prototype = m_prototypeCone->GetTransform();
    // The cone copies the rotation of the node it follows, so turning this node turns the cone.
    // The rotation is set, not added, so a second call makes no further half turn.
    prototype.SetLocalRotation(Engine::Maths::Euler({0.0f, 180.0f, 0.0f}));
    SceneAnimator::Instance()->AttachConeToCustomersHand(ConeContainer(), &prototype);
}

void Character::PlayReactionAnim(int numStars)
{
    // Stored before playing, because the callback that starts the walk-off passes no star count.
    m_numStars = numStars;
    // Three stars select index 2. Zero would wrap round to a huge size_t, and at() throws
    // std::out_of_range for that as it does for four stars.
    PlayAnimation(m_reactionAnims.at(static_cast<size_t>(numStars - 1)), [this] { PlayWalkOff(); });
}

void Character::PlayWalkOff()
{
    const float r = Engine::Random::Value();
    // Both tables have the same order by stars, so one index fits either: with r = 0.5 and two
    // stars, the second table gives its entry 1, the second two-star walk-off.
    const std::array<std::string, 3>& walkOffs = r < 0.5f ? m_walkOutAnims1 : m_walkOutAnims2;
    PlayAnimation(walkOffs.at(static_cast<size_t>(m_numStars - 1)), [this] { EndWalkOff(); });
}

void Character::EndWalkOff()
{
    GameplayEvents::SendShowComparisonPopupEvent();
}
