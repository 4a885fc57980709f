// Plays named states (a clip each) on its scene object: one state at a time on layer 0, started at once or cross-
// faded from the pose the object was in, applying the clip's curves and firing its events. The scene's
// AnimationSystem advances it in the animation step of the frame (step 7, Scene.h); requests made before then
// take effect in that step, so until it comes every query still answers for the state that was playing.
// An event calls its method on every component of this object that exposes it (enabled or not); a Play from a
// handler starts in the next animation step, where that state's events at its start time fire.
//
// What it leaves out: several layers, blend trees, transitions that fire by themselves, and playing backwards
// (negative speeds count as 0).
#pragma once

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Scene/Component.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

struct AnimationState
{
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    // Multiplies the controller's speed for this state.
    float speed = 1.0f;
};

class AnimationController : public Component
{
public:
    AnimationController();
    ~AnimationController() override;

    // The stable 32-bit hash (FNV-1a) of a state's short name; CurrentStateHash() equals it while that state plays.
    static std::int32_t HashName(std::string_view name);

    // Adds a state, or replaces the state of that name (a state already playing keeps its old clip until it is
    // played again). The first state added is the default state unless another is set. A state needs a clip.
    void AddState(AnimationState state);
    bool HasState(std::string_view name) const;
    const AnimationState* FindState(std::string_view name) const;
    const std::vector<AnimationState>& States() const { return m_states; }
    // The state played in the first animation step after the controller is first enabled, unless a state was asked
    // for before; "" for none.
    void SetDefaultState(std::string name) { m_defaultState = std::move(name); }
    const std::string& DefaultState() const { return m_defaultState; }

    // Asks for a state from `normalisedTime` (0 is its start, 1 the end of one pass). It starts in the next
    // animation step and advances by that step's time. The latest request of a frame wins. An unknown state, or a
    // layer other than 0, is reported in the log and ignored.
    void Play(std::string_view stateName, int layer = 0, float normalisedTime = 0.0f);
    // As Play, blending from the pose the animated properties have when the new state starts into the new state
    // over `seconds` (of the controller's time). Properties the new state does not animate are left alone.
    void CrossFade(std::string_view stateName, float seconds, float normalisedTime = 0.0f);
    // One animation step of `seconds`, now: starts a requested state, advances, applies the pose and fires the
    // events passed. Works whether or not the controller is enabled.
    void Advance(float seconds);

    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }

    // The playing state: its name ("" before any), hash (0 before any), normalised time (grows past 1 as passes
    // go by, looping or not; 0 before any state and 1 for a clip of no length), and clip.
    const std::string& CurrentStateName() const { return m_stateName; }
    std::int32_t CurrentStateHash() const { return m_stateHash; }
    float NormalisedTime() const;
    float CurrentClipLength() const;
    const AnimationClip* CurrentClip() const { return m_clip.get(); }
    bool IsCrossFading() const { return m_fadeSeconds > 0.0f; }

    // How many times a pose has been applied: code that adjusts animated values after the animation step reads
    // them as fresh only when this moved on.
    std::uint64_t AppliedPoses() const { return m_appliedPoses; }
    // Whether the playing state drives element `element` (an axis 0..2, or -1 for "active" and whole fields) of
    // that kind on `object`; for fields, `field` names the exposed field.
    bool Drives(const SceneObject& object, AnimatedProperty::Kind kind, int element, std::string_view field = {}) const;

    // Creation order of controllers, which the animation system keeps.
    std::uint64_t CreationSequence() const { return m_sequence; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    friend class AnimationSystem;
    struct Group;
    struct PendingPlay
    {
        size_t state = 0;
        float normalisedTime = 0.0f;
        float fadeSeconds = 0.0f;
    };

    void QueuePlay(std::string_view stateName, int layer, float normalisedTime, float fadeSeconds);
    void Step(float seconds);
    void Start(const PendingPlay& request);
    void Bind(std::vector<Group>& previous);
    void ApplyPose();
    void FireEvents(double from, double to, bool includeFrom);
    bool Dispatch(const std::string& method);
    double SampleTime() const;
    float FadeWeight() const;
    void WarnOnce(std::string key, std::string message);

    static std::uint64_t s_nextSequence;

    std::vector<AnimationState> m_states;
    std::string m_defaultState;
    float m_speed = 1.0f;
    std::optional<PendingPlay> m_request;
    bool m_defaultPending = false;
    bool m_hasPlayed = false;

    // The playing state.
    std::string m_stateName;
    std::int32_t m_stateHash = 0;
    std::shared_ptr<const AnimationClip> m_clip;
    float m_stateSpeed = 1.0f;
    double m_time = 0.0; // clip seconds since the start of the first pass
    std::vector<Group> m_groups;
    float m_fadeSeconds = 0.0f; // above 0 while a cross-fade runs
    float m_fadeElapsed = 0.0f;

    std::uint64_t m_appliedPoses = 0;
    bool m_stepping = false;
    std::vector<std::string> m_warned;
    std::uint64_t m_sequence = 0;
};

} // namespace Engine
