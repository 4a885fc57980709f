// Plays named states of the engine animation controller on the same object and tells the caller, once, when the
// requested state has finished: the way screens, pop-ups and the scene choreography wait for their animations.
// It also keeps states the controller moves to by itself tracked, and can place the animated position relative to
// where the object was (OnAfterFrame, after the animation step).
#pragma once

#include "Core/Singletons/BaseBehaviour.h"
#include "Core/UI/UIAnimState.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Base/Maths.h"
#include "Engine/Scene/Object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace VLCore
{

class UIAnimator : public BaseBehaviour
{
public:
    using Callback = std::function<void()>;

    // Editor data.
    struct Settings
    {
        std::vector<UIAnimState> animStates;
        // None: the controller on the same object, taken at creation.
        Engine::AnimationController* animator = nullptr;
        // Advance the controller by 0.02 s before the first frame, so that the first pose is applied before drawing.
        bool useFirstFrameHack = false;
        bool continueAnimationOnEnable = true;
        bool turnOnAnimatorOnEnable = true;
    };

    // The method name under which clip events reach AnimationFinished().
    static constexpr const char* ANIMATION_FINISHED_METHOD = "AnimationFinished";
    static constexpr float FIRST_FRAME_HACK_SECONDS = 0.02f;

    UIAnimator();
    explicit UIAnimator(Settings settings);

    // Asks the controller for a registered state and calls `onFinished` (may be none) once when it has finished,
    // unless a later request replaces it. Nothing happens, and the callback is never called, when the controller
    // is missing or disabled, the state is already playing and `checkIsPlayingFirst` is set, the controller's
    // object is inactive, or the state is not registered here.
    void PlayAnimation(const std::string& animationName, Callback onFinished = {}, float startTime = 0.0f,
                       bool checkIsPlayingFirst = false, float crossFade = 0.0f, int layer = 0);

    bool HasAnimationStateWithName(const std::string& stateName) const;
    // Registers a state of that name (hash not yet computed, both position flags off) unless one exists.
    void AddState(const std::string& name);
    // Renames the state at `index` and forgets its hash; an index outside the list is the runtime's range error.
    void ChangeAnimaState(int index, const std::string& animationName);
    const std::vector<UIAnimState>& GetAnimationList() const { return m_animStates; }
    // The active state's name, or "" when none.
    std::string GetCurrentAnim() const;
    void SetAnimator(Engine::AnimationController* animator) { m_animator = animator; }
    Engine::AnimationController* GetAnimator() const { return m_animator.Get(); }
    void SetAnimatorSpeed(float speed);
    void StopAnimator();

    // What it is doing, for code and tests that look in.
    const UIAnimState* ActiveState() const;
    const UIAnimState* IncomingState() const;
    bool HasActiveAnimFinished() const { return m_activeAnimHasFinished; }
    bool HasAnimStarted() const { return m_animStarted; }
    bool HasPendingCallback() const { return static_cast<bool>(m_animFinishedCallback); }
    float CurrentClipTime() const { return m_currentClipTime; }
    const Engine::Vector3& StartPosition() const { return m_startPosition; }

    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void OnAfterFrame() override;

private:
    static constexpr int NONE = -1;

    // Called by clip events: calls the pending callback at once.
    void AnimationFinished();
    void InvokeCallback();
    void Activate(int stateIndex);
    int FindStateByHash(std::int32_t hash);
    int FindStateByName(const std::string& name) const;

    std::vector<UIAnimState> m_animStates;
    Engine::Ref<Engine::AnimationController> m_animator;
    bool m_useFirstFrameHack = false;
    bool m_continueAnimationOnEnable = true;
    bool m_turnOnAnimatorOnEnable = true;
    Engine::Vector3 m_startPosition{0.0f};
    bool m_animStarted = false;
    Callback m_animFinishedCallback;
    int m_activeUIAnimState = NONE;   // index into m_animStates
    int m_incomingUIAnimState = NONE; // index into m_animStates
    bool m_activeAnimHasFinished = false;
    float m_currentClipTime = 0.0f;
    bool m_isOverrideFirstPosition = false;
    bool m_isRelativePosition = false;

    // The controller's pose count when the positions were last placed: a pose not applied anew is not placed again.
    std::uint64_t m_placedPoses = 0;
};

} // namespace VLCore
