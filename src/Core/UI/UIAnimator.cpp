/*
 * Passes requests on to an animation controller and finds out by polling when a requested state
 * has begun and ended. PlayAnimation records the request as the incoming state; OnFrame compares
 * the controller's state hash with it, makes it active through Activate, and later detects its end
 * and calls the stored callback. OnAfterFrame corrects the position that the clip wrote, using the
 * start position taken at the request. The active and incoming states are indices into
 * m_animStates, with NONE for no state.
 */
#include "Core/UI/UIAnimator.h"

#include "Engine/Base/Errors.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"

#include <fmt/format.h>

#include <limits>

namespace VLCore
{

using Engine::AnimatedProperty;
using Engine::AnimationController;

UIAnimator::UIAnimator() : UIAnimator(Settings{}) {}

UIAnimator::UIAnimator(Settings settings)
    : m_animStates(std::move(settings.animStates)), m_animator(settings.animator),
      m_useFirstFrameHack(settings.useFirstFrameHack), m_continueAnimationOnEnable(settings.continueAnimationOnEnable),
      m_turnOnAnimatorOnEnable(settings.turnOnAnimatorOnEnable)
{
    // Clip events name their method as text; exposing it lets such an event call the callback
    // before the clip itself is over.
    ExposeMethod(ANIMATION_FINISHED_METHOD, [this] { AnimationFinished(); });
}

// --- Requests ---------------------------------------------------------------------------------------------------

void UIAnimator::PlayAnimation(const std::string& animationName, Callback onFinished, float startTime,
                               bool checkIsPlayingFirst, float crossFade, int layer)
{
    AnimationController* animator = m_animator.Get();
    if (animator == nullptr || !animator->IsEnabled())
    {
        return;
    }
    if (checkIsPlayingFirst && animator->CurrentStateName() == animationName)
    {
        return;
    }
    if (!animator->GetSceneObject().IsActiveInHierarchy())
    {
        return;
    }
    const int index = FindStateByName(animationName);
    if (index == NONE)
    {
        return;
    }

    UIAnimState& state = m_animStates[static_cast<size_t>(index)];
    // Kept as an index because AddState may make the vector reallocate, which would leave a
    // pointer dangling.
    m_incomingUIAnimState = index;
    m_animFinishedCallback = std::move(onFinished); // an earlier callback is dropped, never called
    // Taken at the request, before the new state moves the object; OnAfterFrame uses it as the
    // offset or the starting point.
    m_startPosition = GetTransform().LocalPosition();
    m_isRelativePosition = state.isPositionRelative;
    m_isOverrideFirstPosition = state.overrideFirstPosition;
    // A cross-fade passes on neither startTime nor layer; only the direct Play uses them.
    if (crossFade > 0.0f)
    {
        animator->CrossFade(animationName, crossFade);
    }
    else
    {
        animator->Play(animationName, layer, startTime);
    }
    m_currentClipTime = 0.0f;
    // Until Activate sets this again, OnAfterFrame takes the progress as 0, which holds a state
    // with only overrideFirstPosition at the start position.
    m_animStarted = false;
}

bool UIAnimator::HasAnimationStateWithName(const std::string& stateName) const
{
    return FindStateByName(stateName) != NONE;
}

void UIAnimator::AddState(const std::string& name)
{
    if (FindStateByName(name) == NONE)
    {
        m_animStates.push_back(UIAnimState{.animationName = name});
    }
}

void UIAnimator::ChangeAnimaState(int index, const std::string& animationName)
{
    if (index < 0 || index >= static_cast<int>(m_animStates.size()))
    {
        throw Engine::OutOfRangeError(
            fmt::format("UI animator state index {} is outside the list of {}", index, m_animStates.size()));
    }
    UIAnimState& state = m_animStates[static_cast<size_t>(index)];
    state.animationName = animationName;
    // Without this, NameHash would go on returning the old name's hash and OnFrame would look for
    // the wrong state.
    state.animationNameHash = UIAnimState::HASH_NOT_COMPUTED;
}

std::string UIAnimator::GetCurrentAnim() const
{
    const UIAnimState* active = ActiveState();
    return active != nullptr ? active->animationName : std::string();
}

void UIAnimator::SetAnimatorSpeed(float speed)
{
    if (AnimationController* animator = m_animator.Get(); animator != nullptr)
    {
        animator->SetSpeed(speed);
    }
}

void UIAnimator::StopAnimator()
{
    if (AnimationController* animator = m_animator.Get(); animator != nullptr)
    {
        animator->SetEnabled(false);
    }
}

// The pointer leads into m_animStates, so it must not be kept across an AddState, which may move
// the elements.
const UIAnimState* UIAnimator::ActiveState() const
{
    return m_activeUIAnimState == NONE ? nullptr : &m_animStates[static_cast<size_t>(m_activeUIAnimState)];
}

const UIAnimState* UIAnimator::IncomingState() const
{
    return m_incomingUIAnimState == NONE ? nullptr : &m_animStates[static_cast<size_t>(m_incomingUIAnimState)];
}

// --- Lifecycle --------------------------------------------------------------------------------------------------

void UIAnimator::OnCreate()
{
    if (m_animator.IsNone())
    {
        m_animator = GetComponent<AnimationController>();
    }
}

void UIAnimator::OnStart()
{
    // A controller added after this component is found here, before the first frame.
    if (m_animator.IsNone())
    {
        m_animator = GetComponent<AnimationController>();
    }
    if (m_useFirstFrameHack)
    {
        if (AnimationController* animator = m_animator.Get(); animator != nullptr)
        {
            animator->Advance(FIRST_FRAME_HACK_SECONDS);
        }
    }
}

void UIAnimator::OnEnable()
{
    AnimationController* animator = m_animator.Get();
    if (animator == nullptr)
    {
        return;
    }
    // With the flag off this disables the controller, and PlayAnimation then ignores requests
    // until something enables it again.
    animator->SetEnabled(m_turnOnAnimatorOnEnable);
    if (m_activeUIAnimState != NONE && m_continueAnimationOnEnable)
    {
        // Continues at the normalised time held in m_currentClipTime, so hiding and showing the
        // object does not send the clip back to its beginning.
        animator->Play(m_animStates[static_cast<size_t>(m_activeUIAnimState)].animationName, 0, m_currentClipTime);
    }
}

void UIAnimator::OnDisable()
{
    if (AnimationController* animator = m_animator.Get(); animator != nullptr)
    {
        animator->SetEnabled(false);
    }
}

// --- Each frame -------------------------------------------------------------------------------------------------

void UIAnimator::OnFrame()
{
    AnimationController* animator = m_animator.Get();
    if (animator == nullptr)
    {
        return;
    }
    const std::int32_t currentHash = animator->CurrentStateHash();
    m_currentClipTime = animator->NormalisedTime();

    // A requested state becomes active once the controller is seen playing it; until then nothing else is judged,
    // so the state that was playing before cannot be taken for the requested one having finished.
    if (m_incomingUIAnimState != NONE)
    {
        if (currentHash == m_animStates[static_cast<size_t>(m_incomingUIAnimState)].NameHash())
        {
            const int incoming = m_incomingUIAnimState;
            m_incomingUIAnimState = NONE;
            Activate(incoming);
        }
        return;
    }

    if (m_activeUIAnimState != NONE && !m_activeAnimHasFinished)
    {
        // In effect a test for zero length: such a clip has no pass to wait for and counts as
        // finished at the first check.
        const bool noLength = animator->CurrentClipLength() <= std::numeric_limits<float>::denorm_min();
        // Leaving the state counts as finishing too, so a caller is not left waiting when the
        // controller moves on before the clip's end.
        const bool notActive = currentHash != m_animStates[static_cast<size_t>(m_activeUIAnimState)].NameHash();
        if (noLength || m_currentClipTime >= 1.0f || notActive)
        {
            // Set before the callback, so that the end is reported once per activation; Activate
            // clears it.
            m_activeAnimHasFinished = true;
            const Engine::Ref<UIAnimator> self(this);
            InvokeCallback();
            // The callback may have destroyed this component or its controller. The local
            // reference is tested first, because members must not be touched once the object is
            // gone.
            if (self.IsNone() || IsBeingDestroyed() || m_animator.IsNone())
            {
                return;
            }
        }
    }

    // States the controller moves to by itself (or that others play on it) are tracked too.
    const bool differs =
        m_activeUIAnimState == NONE || currentHash != m_animStates[static_cast<size_t>(m_activeUIAnimState)].NameHash();
    if (differs)
    {
        // A state that is not registered here changes nothing: the last active one, if any, stays
        // in place, already marked as finished.
        if (const int index = FindStateByHash(currentHash); index != NONE)
        {
            Activate(index);
        }
    }
}

void UIAnimator::OnAfterFrame()
{
    if (!m_isRelativePosition && !m_isOverrideFirstPosition)
    {
        return;
    }
    AnimationController* animator = m_animator.Get();
    if (animator == nullptr || animator->AppliedPoses() == m_placedPoses)
    {
        // No pose was applied since the positions were last placed: placing them again would add the start twice.
        return;
    }
    m_placedPoses = animator->AppliedPoses();

    // Only the axes the playing clip drives on this object are placed; the others are left as they are.
    Engine::Transform& transform = GetTransform();
    const Engine::SceneObject& object = GetSceneObject();
    Engine::Vector3 position = transform.LocalPosition();
    // Clamped, so that times past 1 leave an overridden position fully on the animated value.
    const float t = m_animStarted ? Engine::Maths::Clamp01(animator->NormalisedTime()) : 0.0f;
    bool changed = false;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!animator->Drives(object, AnimatedProperty::Kind::Position, axis))
        {
            continue;
        }
        const float animated = position[axis];
        // With a start of 10 and an animated value of 50, a relative state gives 60. An overriding
        // one gives 10 at t = 0, 50 - 40 * 0.75 = 20 at t = 0.25, and 50 at t = 1. When both flags
        // are set, the relative rule wins.
        position[axis] = m_isRelativePosition ? animated + m_startPosition[axis]
                                              : animated + (m_startPosition[axis] - animated) * (1.0f - t);
        changed = true;
    }
    if (changed)
    {
        transform.SetLocalPosition(position);
    }
}

// --- Helpers ----------------------------------------------------------------------------------------------------

void UIAnimator::AnimationFinished()
{
    // InvokeCallback empties the callback, so when OnFrame later sees the end of the same clip it
    // is not called a second time.
    InvokeCallback();
}

void UIAnimator::InvokeCallback()
{
    if (!m_animFinishedCallback)
    {
        return;
    }
    // Cleared before the call: the callback may ask for the next state with a callback of its own.
    Callback callback = std::move(m_animFinishedCallback);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly for
    // the test above and for HasPendingCallback.
    m_animFinishedCallback = nullptr;
    // Nothing that touches members may follow, since the callback may destroy this component.
    callback();
}

// Takes over the state's position flags and re-arms the finish detection. The start position is
// not taken anew: for a state the controller entered by itself it is still the one from the last
// PlayAnimation.
void UIAnimator::Activate(int stateIndex)
{
    const UIAnimState& state = m_animStates[static_cast<size_t>(stateIndex)];
    m_activeUIAnimState = stateIndex;
    m_isRelativePosition = state.isPositionRelative;
    m_isOverrideFirstPosition = state.overrideFirstPosition;
    m_animStarted = true;
    m_activeAnimHasFinished = false;
}

// Not const, because NameHash stores the hash it computes.
int UIAnimator::FindStateByHash(std::int32_t hash)
{
    for (size_t i = 0; i < m_animStates.size(); ++i)
    {
        if (m_animStates[i].NameHash() == hash)
        {
            return static_cast<int>(i);
        }
    }
    return NONE;
}

// An exact, case-sensitive match. AddState keeps names unique, but the settings and
// ChangeAnimaState can bring in duplicates, and then the lowest index wins.
int UIAnimator::FindStateByName(const std::string& name) const
{
    for (size_t i = 0; i < m_animStates.size(); ++i)
    {
        if (m_animStates[i].animationName == name)
        {
            return static_cast<int>(i);
        }
    }
    return NONE;
}

} // namespace VLCore
