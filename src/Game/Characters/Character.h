// One customer model at the counter: plays its walk-in, the grab of the cone, the reaction to the stars and a
// walk-off, each chosen from fixed tables of animation states, and passes the ends of the walk-in and the walk-off
// on to the rest of the game. The grab animation's event moves the cone into the customer's hand.
#pragma once

#include "Core/Singletons/BaseBehaviour.h"
#include "Core/UI/UIAnimator.h"
#include "Engine/Routines/Routine.h"
#include "Engine/Scene/Object.h"

#include <array>
#include <cstdint>
#include <string>

namespace Engine
{
class SceneObject;
class Transform;
} // namespace Engine

class Character : public VLCore::BaseBehaviour
{
public:
    enum class Gender : std::int32_t
    {
        MALE = 0,
        FEMALE = 1,
    };

    static constexpr const char* ANIM_CUSTOMER_IDLE_01 = "Customer-Idle-01";
    static constexpr const char* ANIM_CUSTOMER_IDLE_02 = "Customer-Idle-02";
    static constexpr const char* ANIM_CUSTOMER_IDLE_03 = "Customer-Idle-03";
    static constexpr const char* ANIM_CUSTOMER_IDLE_04 = "Customer-Idle-04";
    static constexpr const char* ANIM_CUSTOMER_IDLE_05 = "Customer-Idle-05";
    static constexpr const char* ANIM_CUSTOMER_INTRO_01 = "Customer-Intro-01";
    static constexpr const char* ANIM_CUSTOMER_INTRO_02 = "Customer-Intro-02";
    static constexpr const char* ANIM_CUSTOMER_INTRO_03 = "Customer-Intro-03";
    static constexpr const char* ANIM_CUSTOMER_INTRO_04 = "Customer-Intro-04";
    static constexpr const char* ANIM_CUSTOMER_GRABICECREAM_01 = "Customer-GrabIceCream-01";
    static constexpr const char* ANIM_CUSTOMER_1STAR = "Customer-1Star";
    static constexpr const char* ANIM_CUSTOMER_2STAR = "Customer-2Star";
    static constexpr const char* ANIM_CUSTOMER_3STAR = "Customer-3Star";
    static constexpr const char* ANIM_CUSTOMER_3STAR_02 = "Customer-3Star-02";
    static constexpr const char* ANIM_CUSTOMER_OUTRO_SAD_01 = "Customer-Outro-Sad-01";
    static constexpr const char* ANIM_CUSTOMER_OUTRO_SAD_02 = "Customer-Outro-Sad-02";
    static constexpr const char* ANIM_CUSTOMER_OUTRO_2STAR_01 = "Customer-Outro-2Star-01";
    static constexpr const char* ANIM_CUSTOMER_OUTRO_2STAR_02 = "Customer-Outro-2Star-02";
    static constexpr const char* ANIM_CUSTOMER_OUTRO_3STAR_01 = "Customer-Outro-3Star-01";
    static constexpr const char* ANIM_CUSTOMER_OUTRO_3STAR_02 = "Customer-Outro-3Star-02";
    // The method name under which the grab animation's event reaches TransferConeToHand().
    static constexpr const char* TRANSFER_CONE_TO_HAND_METHOD = "TransferConeToHand";
    // Seconds between the end of the walk-in and the start prompt.
    static constexpr float PRESS_START_DELAY = 0.5f;

    // Editor data.
    struct Settings
    {
        Gender gender = Gender::MALE;
        // The node in the customer's hand that holds the cone, and the node under it that the cone follows. Held
        // by their scene objects, which a reference can follow (a transform is part of its object).
        Engine::Ref<Engine::SceneObject> coneContainer;
        Engine::Ref<Engine::SceneObject> prototypeCone;
    };

    Character() : Character(Settings{}) {}
    explicit Character(const Settings& settings);

    Gender GetGender() const { return m_gender; }

    // Plays `name` on the customer's animator from its start, with `onFinished` (may be none) as its finish
    // notification.
    void PlayAnimation(const std::string& name, VLCore::UIAnimator::Callback onFinished = {});
    // One of the four walk-ins at random; its end shows the reference picture and, 0.5 s later, the start prompt.
    void PlayWalkInAnim();
    void PlayGrabConeAnim();
    // The reaction to 1..3 stars, then a walk-off for the same stars.
    void PlayReactionAnim(int numStars);
    // One of the two walk-offs for m_numStars at even odds; its end sends ShowComparisonPopup.
    void PlayWalkOff();
    void CharacterHasFinishedWalkingIn();
    void EndWalkOff();
    // The grab animation's event: from now on the cone follows the node in the hand.
    void TransferConeToHand();

    int NumStars() const { return m_numStars; }
    VLCore::UIAnimator* Animator() const { return m_animator.Get(); }
    // The nodes' transforms, or nullptr when a node is not set (or gone).
    Engine::Transform* ConeContainer() const;
    Engine::Transform* PrototypeCone() const;

    const std::array<std::string, 5> m_idleAnims{ANIM_CUSTOMER_IDLE_01, ANIM_CUSTOMER_IDLE_02, ANIM_CUSTOMER_IDLE_03,
                                                 ANIM_CUSTOMER_IDLE_04, ANIM_CUSTOMER_IDLE_05};
    const std::array<std::string, 4> m_walkInAnims{ANIM_CUSTOMER_INTRO_01, ANIM_CUSTOMER_INTRO_02,
                                                   ANIM_CUSTOMER_INTRO_03, ANIM_CUSTOMER_INTRO_04};
    // Indexed by stars - 1.
    const std::array<std::string, 3> m_reactionAnims{ANIM_CUSTOMER_1STAR, ANIM_CUSTOMER_2STAR, ANIM_CUSTOMER_3STAR};
    const std::array<std::string, 3> m_walkOutAnims1{ANIM_CUSTOMER_OUTRO_SAD_01, ANIM_CUSTOMER_OUTRO_2STAR_01,
                                                     ANIM_CUSTOMER_OUTRO_3STAR_01};
    const std::array<std::string, 3> m_walkOutAnims2{ANIM_CUSTOMER_OUTRO_SAD_02, ANIM_CUSTOMER_OUTRO_2STAR_02,
                                                     ANIM_CUSTOMER_OUTRO_3STAR_02};

    void OnCreate() override;

private:
    Engine::Routine ShowPressStartAfterDelay();

    Gender m_gender;
    Engine::Ref<Engine::SceneObject> m_coneContainer;
    Engine::Ref<Engine::SceneObject> m_prototypeCone;
    Engine::Ref<VLCore::UIAnimator> m_animator;
    int m_numStars = 0;
};
