/*
 * Plays one animation state at a time on a scene object: it samples the state's clip, writes the
 * values into transforms, active flags and exposed component fields, then calls the methods named
 * by the clip's events. Play and CrossFade only queue a request, which the next step picks up, so
 * they can be called from hooks and event handlers while a step is running. A step runs in a fixed
 * order: start the queued state, advance the clock, write the pose, fire events. Starting a state
 * binds its curves into groups, one per animated property, and those groups are what the pose code
 * walks until another state starts.
 */
#include "Engine/Animation/AnimationController.h"

#include "Engine/Animation/AnimationSystem.h"
#include "Engine/Base/Assert.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

namespace Engine
{

// A looping clip far shorter than a step would fire its events a great many times in one step; beyond this many
// passes only the latest ones fire, so a broken clip cannot stall the frame.
static constexpr double MAXIMUM_EVENT_PASSES_PER_STEP = 1000.0;

// The animated values of one property of one object: a transform's position, rotation or scale, its active flag,
// or one exposed field, with the curve driving each element.
struct AnimationController::Group
{
    AnimatedProperty::Kind kind = AnimatedProperty::Kind::Position;
    // Held as references that can come back empty, because the object or component may be
    // destroyed while the clip plays. Users of a group check Get() for null first.
    Ref<SceneObject> object;
    Ref<Component> component; // for fields
    std::string field;
    // Per element, the index of its curve in the clip, or NO_CURVE. Indices, not pointers: content may still add
    // curves to a clip that is playing.
    static constexpr int NO_CURVE = -1;
    // Slot i is the element's axis. A property without elements (the active flag, or a float, int
    // or bool field) uses slot 0, although its parsed element is -1.
    std::array<int, 4> curves{NO_CURVE, NO_CURVE, NO_CURVE, NO_CURVE};

    bool Animates(size_t element) const { return curves[element] != NO_CURVE; }

    // The pose when a cross-fade began.
    Vector4 snapshot{0.0f};
    Quaternion snapshotRotation = Maths::Identity();

    // Rotations: the Euler angles last written, so that axes no curve drives keep the angles they were given
    // (reading them back from the rotation can give another, equivalent set: x 170 reads back as x 10, y 180, z 180).
    Vector3 baseEuler{0.0f};
    // The exact rotation left behind by the last write. While the current rotation still equals
    // it, baseEuler is valid; a difference means something else turned the object, and the angles
    // must be read afresh.
    Quaternion lastWritten = Maths::Identity();
    bool wrote = false;

    // Decides both which curves of a clip share a group and which group of the previous state
    // hands its rotation bookkeeping to a new one. The element is left out on purpose: position.x
    // and position.y belong together.
    bool SameTarget(const Group& other) const
    {
        return kind == other.kind && object == other.object && component == other.component && field == other.field;
    }
};

std::uint64_t AnimationController::s_nextSequence = 0;

namespace
{

using Kind = AnimatedProperty::Kind;

// How many elements a field holds (0: a single value, which takes no element), and whether it is a rotation.
struct FieldShape
{
    int elements = 0;
    bool rotation = false;
};

// Bind checks a curve's element against this count before the curve is accepted, which keeps
// ApplyPose from indexing past the end of a vector.
FieldShape ShapeOf(const FieldPointer& field)
{
    return std::visit(
        [](auto* pointer) -> FieldShape
        {
            using T = std::remove_pointer_t<decltype(pointer)>;
            if constexpr (std::is_same_v<T, Vector2>)
            {
                return {2, false};
            }
            else if constexpr (std::is_same_v<T, Vector3>)
            {
                return {3, false};
            }
            else if constexpr (std::is_same_v<T, Vector4>)
            {
                return {4, false};
            }
            else if constexpr (std::is_same_v<T, Quaternion>)
            {
                // Three and not four: a rotation is driven by Euler angles on x, y and z, so a
                // curve on element 3 is refused.
                return {3, true};
            }
            else
            {
                return {0, false};
            }
        },
        field);
}

// Brings a field into the four-slot form of a snapshot, with unused slots at 0. A bool becomes 1
// or 0, so that it can be blended and then compared with 0.5 like the active flag.
Vector4 ReadScalarOrVector(const FieldPointer& field)
{
    return std::visit(
        [](auto* pointer) -> Vector4
        {
            using T = std::remove_pointer_t<decltype(pointer)>;
            if constexpr (std::is_same_v<T, float>)
            {
                return Vector4(*pointer, 0.0f, 0.0f, 0.0f);
            }
            else if constexpr (std::is_same_v<T, int>)
            {
                return Vector4(static_cast<float>(*pointer), 0.0f, 0.0f, 0.0f);
            }
            else if constexpr (std::is_same_v<T, bool>)
            {
                return Vector4(*pointer ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
            }
            else if constexpr (std::is_same_v<T, Vector2>)
            {
                return Vector4(pointer->x, pointer->y, 0.0f, 0.0f);
            }
            else if constexpr (std::is_same_v<T, Vector3>)
            {
                return Vector4(*pointer, 0.0f);
            }
            else if constexpr (std::is_same_v<T, Vector4>)
            {
                return *pointer;
            }
            else
            {
                return Vector4(0.0f); // rotations are read as quaternions
            }
        },
        field);
}

} // namespace

// Each controller takes the next number, so the numbers follow the order of construction.
AnimationController::AnimationController() : m_sequence(s_nextSequence++) {}

AnimationController::~AnimationController() = default;

// 32-bit FNV-1a: xor in a byte, then multiply, with unsigned arithmetic so that overflow wraps in
// a defined way.
std::int32_t AnimationController::HashName(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name)
    {
        // Without the cast to an unsigned byte, a char above 127 would be sign-extended where char
        // is signed, and the hash would differ between platforms.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<std::int32_t>(hash);
}

// Names are unique: a state with a known name overwrites the old one in its slot, so indices held
// by a pending request stay valid. A state that is already playing keeps the clip and speed that
// Start copied and shows the replacement only when it is played again.
void AnimationController::AddState(AnimationState state)
{
    SCOOPS_ASSERT(state.clip != nullptr, "an animation state needs a clip");
    for (AnimationState& existing : m_states)
    {
        if (existing.name == state.name)
        {
            existing = std::move(state);
            return;
        }
    }
    // The first state added becomes the default, unless a default name was set beforehand.
    if (m_states.empty() && m_defaultState.empty())
    {
        m_defaultState = state.name;
    }
    m_states.push_back(std::move(state));
}

bool AnimationController::HasState(std::string_view name) const
{
    return FindState(name) != nullptr;
}

const AnimationState* AnimationController::FindState(std::string_view name) const
{
    for (const AnimationState& state : m_states)
    {
        if (state.name == name)
        {
            return &state;
        }
    }
    return nullptr;
}

void AnimationController::Play(std::string_view stateName, int layer, float normalisedTime)
{
    QueuePlay(stateName, layer, normalisedTime, 0.0f);
}

void AnimationController::CrossFade(std::string_view stateName, float seconds, float normalisedTime)
{
    QueuePlay(stateName, 0, normalisedTime, seconds);
}

// Checks the request and stores it for the next step; nothing visible changes yet. A later valid
// request replaces an earlier one still waiting, while a refused one (another layer or an unknown
// name) leaves the waiting one alone.
void AnimationController::QueuePlay(std::string_view stateName, int layer, float normalisedTime, float fadeSeconds)
{
    if (layer != 0)
    {
        Log::Warning("animation controller on '{}': only layer 0 plays; state '{}' on layer {} is ignored",
                     GetSceneObject().Name(), stateName, layer);
        return;
    }
    for (size_t i = 0; i < m_states.size(); ++i)
    {
        if (m_states[i].name == stateName)
        {
            // Negative, infinite and NaN inputs become 0, so the clock starts from a finite time
            // and a bad fade length means an immediate switch.
            m_request =
                PendingPlay{.state = i,
                            .normalisedTime = std::isfinite(normalisedTime) ? std::max(normalisedTime, 0.0f) : 0.0f,
                            .fadeSeconds = std::isfinite(fadeSeconds) ? std::max(fadeSeconds, 0.0f) : 0.0f};
            return;
        }
    }
    Log::Warning("animation controller on '{}': no state '{}'", GetSceneObject().Name(), stateName);
}

void AnimationController::Advance(float seconds)
{
    if (!IsAlive() || IsBeingDestroyed())
    {
        return;
    }
    // Time only moves forwards: a negative or non-finite step counts as 0, which still starts a
    // queued state and writes the pose.
    Step(std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f);
}

// Not wrapped for looping clips: 3 seconds into a 1.5 second loop gives 2.0, meaning two full
// passes. A clip of length 0 counts as finished and gives 1.
float AnimationController::NormalisedTime() const
{
    if (m_clip == nullptr)
    {
        return 0.0f;
    }
    const float length = m_clip->Length();
    return length > 0.0f ? static_cast<float>(m_time / length) : 1.0f;
}

float AnimationController::CurrentClipLength() const
{
    return m_clip != nullptr ? m_clip->Length() : 0.0f;
}

// Answers from the groups of the state last started, so a state that is only queued does not count
// yet. An element of -1 is looked up in slot 0, matching how Bind stores it.
bool AnimationController::Drives(const SceneObject& object, AnimatedProperty::Kind kind, int element,
                                 std::string_view field) const
{
    const size_t slot = static_cast<size_t>(std::max(element, 0));
    if (slot >= 4)
    {
        return false;
    }
    return std::any_of(m_groups.begin(), m_groups.end(),
                       [&](const Group& group)
                       {
                           return group.kind == kind && group.object.Get() == &object && group.Animates(slot) &&
                                  (kind != Kind::Field || group.field == field);
                       });
}

void AnimationController::OnCreate()
{
    GetScene().System<AnimationSystem>().Register(*this);
}

void AnimationController::OnEnable()
{
    // Enabling again after something has played does not restart the default state; the current
    // state carries on. The default is only marked here and looked up in Step, so states added
    // after enabling are still found.
    if (!m_hasPlayed)
    {
        m_defaultPending = true;
    }
}

void AnimationController::OnDestroy()
{
    // Looked up with a null check because the scene may no longer have the system when the
    // controller goes.
    if (auto* system = GetScene().FindSystem<AnimationSystem>(); system != nullptr)
    {
        system->Unregister(*this);
    }
}

// --- One step ---------------------------------------------------------------------------------------------------

void AnimationController::Step(float seconds)
{
    // A hook or event handler that advances this controller during its own step would rebind the
    // groups while ApplyPose is looping over them, so the nested call is refused.
    if (m_stepping)
    {
        Log::Warning("animation controller on '{}': cannot advance from inside its own step", GetSceneObject().Name());
        return;
    }
    m_stepping = true;
    // Clears the flag on every way out of the step, including the early returns below.
    struct Guard
    {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_stepping};
    const Ref<AnimationController> self(this);

    // An explicit request beats the default. The mark is cleared even when no state has the
    // default name, so the search is not repeated each step.
    if (!m_request.has_value() && !m_hasPlayed && m_defaultPending)
    {
        m_defaultPending = false;
        for (size_t i = 0; i < m_states.size(); ++i)
        {
            if (m_states[i].name == m_defaultState)
            {
                m_request = PendingPlay{.state = i};
                break;
            }
        }
    }

    bool started = false;
    if (m_request.has_value())
    {
        // Copied and cleared before anything else runs, so that a Play made from a hook or handler
        // in this step stays queued for the next one instead of being wiped.
        const PendingPlay request = *m_request;
        m_request.reset();
        Start(request);
        started = true;
    }
    if (m_clip == nullptr)
    {
        return;
    }

    // Taken after Start has set the clock, so for a new state this is its starting time and the
    // event window begins there.
    const double from = m_time;
    const float speed = std::max(m_speed, 0.0f);
    // The clip runs at both speeds multiplied, the fade at the controller's speed alone. With a
    // 0.1 s step, m_speed 2 and a state speed of 0.5, the clip moves 0.1 s and the fade 0.2 s.
    // Negative speeds hold the clock still.
    m_time += static_cast<double>(seconds) * speed * std::max(m_stateSpeed, 0.0f);
    if (m_fadeSeconds > 0.0f)
    {
        m_fadeElapsed += seconds * speed;
    }

    // The pose comes before the events, so handlers see the object as it stands at the new time.
    ApplyPose();
    if (m_fadeSeconds > 0.0f && m_fadeElapsed >= m_fadeSeconds)
    {
        m_fadeSeconds = 0.0f;
    }
    // Applying an active flag runs other components' hooks, which may destroy this controller.
    if (self.IsNone() || IsBeingDestroyed())
    {
        return;
    }
    // The flag makes the window include its start, without which an event at time 0 would never
    // fire on the first pass.
    FireEvents(from, m_time, started);
}

// Switches to the requested state: copies what it needs from it, rebinds the curves and, for a
// fade, records the values to blend from. Properties that only the previous clip drove are not
// reset; they stay as last written.
void AnimationController::Start(const PendingPlay& request)
{
    const AnimationState& state = m_states[request.state];
    m_hasPlayed = true;
    m_defaultPending = false;
    m_stateName = state.name;
    m_stateHash = HashName(state.name);
    m_clip = state.clip;
    m_stateSpeed = state.speed;
    // The normalised time is a fraction of the clip: 0.5 of a 1.5 second clip starts at 0.75 s. A
    // value above 1 starts a looping clip in a later pass.
    m_time = static_cast<double>(request.normalisedTime) * m_clip->Length();

    // The old groups are kept just long enough for Bind to copy their rotation bookkeeping.
    std::vector<Group> previous = std::move(m_groups);
    m_groups.clear();
    Bind(previous);

    m_fadeSeconds = request.fadeSeconds;
    m_fadeElapsed = 0.0f;
    if (m_fadeSeconds <= 0.0f)
    {
        return;
    }
    // Snapshots are taken from the live values, before the new clip writes anything. A fade that
    // interrupts another fade therefore starts from the half-blended pose and does not jump.
    for (Group& group : m_groups)
    {
        SceneObject* object = group.object.Get();
        if (object == nullptr)
        {
            continue;
        }
        switch (group.kind)
        {
        case Kind::Position:
            group.snapshot = Vector4(object->GetTransform().LocalPosition(), 0.0f);
            break;
        case Kind::Scale:
            group.snapshot = Vector4(object->GetTransform().LocalScale(), 0.0f);
            break;
        case Kind::Rotation:
            group.snapshotRotation = object->GetTransform().LocalRotation();
            break;
        case Kind::Active:
            group.snapshot = Vector4(object->IsActiveSelf() ? 1.0f : 0.0f);
            break;
        case Kind::Field:
            if (Component* component = group.component.Get(); component != nullptr)
            {
                if (const FieldPointer* field = component->FindField(group.field); field != nullptr)
                {
                    if (auto* const* rotation = std::get_if<Quaternion*>(field); rotation != nullptr)
                    {
                        group.snapshotRotation = **rotation;
                    }
                    else
                    {
                        group.snapshot = ReadScalarOrVector(*field);
                    }
                }
            }
            break;
        }
    }
}

// Finds what each curve of the new clip drives. Problems (a missing child or field, an element the field does not
// have) are reported once and the curve is left out; the rest of the clip plays.
void AnimationController::Bind(std::vector<Group>& previous)
{
    SceneObject& self = GetSceneObject();
    const std::vector<CurveBinding>& bindings = m_clip->Curves();
    for (size_t index = 0; index < bindings.size(); ++index)
    {
        const CurveBinding& binding = bindings[index];
        // The path is resolved once per start. A child renamed, moved or added later is not picked
        // up until a state starts again.
        Transform* target = binding.path.empty() ? &GetTransform() : GetTransform().Find(binding.path);
        if (target == nullptr)
        {
            WarnOnce(m_clip->Name() + "|" + binding.path, fmt::format("animation clip '{}' on '{}': no child at '{}'",
                                                                      m_clip->Name(), self.Name(), binding.path));
            continue;
        }
        Group candidate{.kind = binding.target.kind, .object = &target->GetSceneObject()};
        if (binding.target.kind == Kind::Field)
        {
            candidate.field = binding.target.field;
            const FieldPointer* field = nullptr;
            // The first live component that exposes the name wins; a second one with the same
            // field name on that object is not driven.
            for (const auto& owned : target->GetSceneObject().Components())
            {
                if (owned->IsAlive() && !owned->IsBeingDestroyed())
                {
                    if ((field = owned->FindField(binding.target.field)) != nullptr)
                    {
                        candidate.component = owned.get();
                        break;
                    }
                }
            }
            if (field == nullptr)
            {
                WarnOnce(m_clip->Name() + "|" + binding.path + "|" + binding.property,
                         fmt::format("animation clip '{}' on '{}': no component of '{}' exposes a field '{}'",
                                     m_clip->Name(), self.Name(), target->GetSceneObject().Name(),
                                     binding.target.field));
                continue;
            }
            const FieldShape shape = ShapeOf(*field);
            // A single value must come without an element and a vector must come with one in
            // range. Element 3 fits a Vector4 but not a Vector3, and a whole-field curve (-1) does
            // not fit either.
            const bool fits = shape.elements == 0
                                  ? binding.target.element < 0
                                  : (binding.target.element >= 0 && binding.target.element < shape.elements);
            if (!fits)
            {
                WarnOnce(m_clip->Name() + "|" + binding.path + "|" + binding.property,
                         fmt::format("animation clip '{}' on '{}': property '{}' does not fit the field '{}' of '{}'",
                                     m_clip->Name(), self.Name(), binding.property, binding.target.field,
                                     target->GetSceneObject().Name()));
                continue;
            }
        }

        // Curves on the same target share one group, so a vector is written once with all its
        // elements. If curves 0 and 1 of a clip drive position.x and position.y, they give one
        // group with slots 0, 1, -1, -1.
        auto group = std::find_if(m_groups.begin(), m_groups.end(),
                                  [&](const Group& existing) { return existing.SameTarget(candidate); });
        if (group == m_groups.end())
        {
            // Carry the rotation bookkeeping over from the state before, so that a new state keeps its axes.
            const auto before = std::find_if(previous.begin(), previous.end(),
                                             [&](const Group& old) { return old.SameTarget(candidate); });
            if (before != previous.end())
            {
                candidate.baseEuler = before->baseEuler;
                candidate.lastWritten = before->lastWritten;
                candidate.wrote = before->wrote;
            }
            m_groups.push_back(std::move(candidate));
            // The push may have moved the vector's storage, so the iterator is taken anew.
            group = m_groups.end() - 1;
        }
        // When two bindings reach the same element, the later one takes the slot.
        group->curves[static_cast<size_t>(std::max(binding.target.element, 0))] = static_cast<int>(index);
    }
}

// Samples the clip at the current time and writes each group to its target. Elements without a
// curve are read and written back unchanged. Hooks run by SetActive may call Play here, which is
// harmless to the loop because it only queues.
void AnimationController::ApplyPose()
{
    // Wrapped or clamped in double first and narrowed afterwards, so a loop that has run for a
    // long time does not lose precision.
    const auto time = static_cast<float>(SampleTime());
    const float weight = FadeWeight();
    const bool fading = weight < 1.0f;
    ++m_appliedPoses;

    for (Group& group : m_groups)
    {
        SceneObject* object = group.object.Get();
        if (object == nullptr || object->IsBeingDestroyed())
        {
            continue;
        }
        Vector4 sampled(0.0f);
        for (size_t i = 0; i < 4; ++i)
        {
            if (group.Animates(i))
            {
                sampled[static_cast<int>(i)] =
                    m_clip->Curves()[static_cast<size_t>(group.curves[i])].curve.Evaluate(time);
            }
        }
        // The value written for element i: the curve's, blended from the snapshot while a cross-fade runs.
        const auto blend = [&](int i, float current)
        {
            if (!group.Animates(static_cast<size_t>(i)))
            {
                return current;
            }
            // At weight 0.25, a snapshot of 2 and a curve value of 10 give 4. Outside a fade the
            // sampled value is written exactly, with no rounding from the blend.
            return fading ? Maths::LerpUnclamped(group.snapshot[i], sampled[i], weight) : sampled[i];
        };
        // Works out a rotation from the driven axes and the remembered ones. With remembered
        // angles (30, 0, 0) and only y driven to 90, the target is (30, 90, 0).
        const auto rotate = [&](const Quaternion& current)
        {
            if (!group.wrote || current != group.lastWritten)
            {
                group.baseEuler = Maths::ToEuler(current);
            }
            Vector3 euler = group.baseEuler;
            for (int i = 0; i < 3; ++i)
            {
                if (group.Animates(static_cast<size_t>(i)))
                {
                    euler[i] = sampled[i];
                }
            }
            // The unblended target angles are remembered even during a fade. Reading the angles
            // back from the blended rotation would make the undriven axes drift from step to step.
            group.baseEuler = euler;
            const Quaternion target = Maths::Euler(euler);
            // A fade blends whole rotations, not single angles, so it turns directly from the
            // snapshot to the target.
            return fading ? Maths::Slerp(group.snapshotRotation, target, weight) : target;
        };

        Transform& transform = object->GetTransform();
        switch (group.kind)
        {
        case Kind::Position:
        case Kind::Scale:
        {
            const bool position = group.kind == Kind::Position;
            const Vector3 current = position ? transform.LocalPosition() : transform.LocalScale();
            const Vector3 value(blend(0, current.x), blend(1, current.y), blend(2, current.z));
            // A pose that has not changed leaves the transform untouched. The same check guards
            // rotations and the active flag below.
            if (value != current)
            {
                position ? transform.SetLocalPosition(value) : transform.SetLocalScale(value);
            }
            break;
        }
        case Kind::Rotation:
        {
            const Quaternion value = rotate(transform.LocalRotation());
            if (value != transform.LocalRotation())
            {
                transform.SetLocalRotation(value);
            }
            // Read back from the transform instead of copied from the value, so that the exact
            // comparison in the next step holds even if the transform stores it slightly
            // differently.
            group.lastWritten = transform.LocalRotation();
            group.wrote = true;
            break;
        }
        case Kind::Active:
        {
            // During a fade between active and inactive the flag flips around the halfway point:
            // from 0 to 1 the blend equals the weight, so the object turns active once the weight
            // passes 0.5.
            const bool active = blend(0, object->IsActiveSelf() ? 1.0f : 0.0f) > 0.5f;
            if (active != object->IsActiveSelf())
            {
                object->SetActive(active);
            }
            break;
        }
        case Kind::Field:
        {
            Component* component = group.component.Get();
            if (component == nullptr || component->IsBeingDestroyed())
            {
                break;
            }
            // Looked up by name at each pose instead of keeping the pointer found in Bind; if the
            // component no longer exposes the field, the group is skipped.
            const FieldPointer* field = component->FindField(group.field);
            if (field == nullptr)
            {
                break;
            }
            std::visit(
                [&](auto* pointer)
                {
                    using T = std::remove_pointer_t<decltype(pointer)>;
                    if constexpr (std::is_same_v<T, float>)
                    {
                        *pointer = blend(0, *pointer);
                    }
                    else if constexpr (std::is_same_v<T, int>)
                    {
                        *pointer = Maths::RoundToIntHalfToEven(blend(0, static_cast<float>(*pointer)));
                    }
                    else if constexpr (std::is_same_v<T, bool>)
                    {
                        *pointer = blend(0, *pointer ? 1.0f : 0.0f) > 0.5f;
                    }
                    else if constexpr (std::is_same_v<T, Quaternion>)
                    {
                        *pointer = rotate(*pointer);
                        group.lastWritten = *pointer;
                        group.wrote = true;
                    }
                    else
                    {
                        // Bind has already refused elements beyond the vector's length, so this
                        // loop reaches every curve stored for the field.
                        for (int i = 0; i < T::length(); ++i)
                        {
                            (*pointer)[i] = blend(i, (*pointer)[i]);
                        }
                    }
                },
                *field);
            break;
        }
        }
    }
}

// --- Events -----------------------------------------------------------------------------------------------------

// Fires the events whose moments lie in (from, to], or [from, to] for the step that started the state: each event
// once per pass over its time, in time order.
void AnimationController::FireEvents(double from, double to, bool includeFrom)
{
    const std::vector<AnimationEvent>& events = m_clip->Events();
    if (events.empty())
    {
        return;
    }
    const std::shared_ptr<const AnimationClip> clip = m_clip; // a handler may play another state
    // Excluding the start keeps an event from firing twice when a step ends exactly on it: the
    // step that reaches the moment fires it, and the next one starts just after it.
    const auto inWindow = [&](double moment) { return (includeFrom ? moment >= from : moment > from) && moment <= to; };

    // The method names are copied out before any handler runs, because a handler may add events to
    // the clip and so invalidate the list being walked.
    std::vector<std::string> due;
    const double length = clip->Length();
    // One pass only. The clock keeps running past the end, so an event at the very end of a clip
    // fires in the step that crosses it and is behind the window from then on.
    if (!clip->IsLooping() || length <= 0.0)
    {
        for (const AnimationEvent& event : events)
        {
            if (inWindow(event.time))
            {
                due.push_back(event.method);
            }
        }
    }
    else
    {
        // Each pass shifts the events by a whole clip length. For a 1.5 second loop stepping from
        // 0.7 to 2.4, passes 0 and 1 are checked, and an event at 0.8 fires twice, at moments 0.8
        // and 2.3.
        const double lastPass = std::floor(to / length);
        const double firstPass = std::max(std::floor(from / length), lastPass - MAXIMUM_EVENT_PASSES_PER_STEP);
        for (double pass = firstPass; pass <= lastPass; pass += 1.0)
        {
            for (const AnimationEvent& event : events)
            {
                if (inWindow(pass * length + event.time))
                {
                    due.push_back(event.method);
                }
            }
        }
    }

    for (const std::string& method : due)
    {
        // Handlers that play another state do not stop the remaining events, since that state
        // starts in the next step; only the end of this controller does.
        if (!Dispatch(method))
        {
            return;
        }
    }
}

// Calls `method` on every component of this object that exposes it. False once this controller is destroyed.
bool AnimationController::Dispatch(const std::string& method)
{
    const Ref<AnimationController> self(this);
    // Collected before the first call, because a handler may add or remove components while the
    // list would still be in use. One destroyed by an earlier handler is skipped below.
    std::vector<Ref<Component>> receivers;
    for (const auto& owned : GetSceneObject().Components())
    {
        receivers.emplace_back(owned.get());
    }
    bool received = false;
    for (const Ref<Component>& ref : receivers)
    {
        Component* component = ref.Get();
        if (component == nullptr || component->IsBeingDestroyed())
        {
            continue;
        }
        const std::function<void()>* found = component->FindMethod(method);
        // An empty std::function counts as no method; calling it would throw.
        if (found == nullptr || !*found)
        {
            continue;
        }
        received = true;
        const std::function<void()> handler = *found; // the handler may expose the method anew
        handler();
        if (self.IsNone() || IsBeingDestroyed())
        {
            return false;
        }
    }
    if (!received)
    {
        WarnOnce("event|" + method,
                 fmt::format("animation event '{}' of clip '{}' on '{}': no component has that method", method,
                             m_clip != nullptr ? m_clip->Name() : "", GetSceneObject().Name()));
    }
    // A missing method is only worth a warning; the events after it still fire.
    return true;
}

// --- Helpers ----------------------------------------------------------------------------------------------------

double AnimationController::SampleTime() const
{
    const double length = m_clip->Length();
    if (length <= 0.0)
    {
        return 0.0;
    }
    return m_clip->IsLooping() ? std::fmod(m_time, length) : std::min(m_time, length);
}

// Goes from 0 (all snapshot) to 1 (all clip): 0.1 s into a 0.4 s fade gives 0.25. With no fade
// running it is 1, which also avoids dividing by zero.
float AnimationController::FadeWeight() const
{
    if (m_fadeSeconds <= 0.0f)
    {
        return 1.0f;
    }
    return Maths::Clamp01(m_fadeElapsed / m_fadeSeconds);
}

// The key, not the message, decides what counts as a repeat. Bind runs at every start, so without
// this a clip with a missing child would log again each time it is played.
void AnimationController::WarnOnce(std::string key, std::string message)
{
    if (std::find(m_warned.begin(), m_warned.end(), key) != m_warned.end())
    {
        return;
    }
    m_warned.push_back(std::move(key));
    Log::Warning(message);
}

} // namespace Engine
