// The customers' clips.
//
// [SECTION] The hand-over: where the cone is held out, and where the hand takes it
// [SECTION] The draft: keys per channel, the cone kept upright, the finished clip
// [SECTION] Motion pieces: steps, hops, turns, faces, arms
// [SECTION] The walk-ins
// [SECTION] The grab
// [SECTION] The reactions
// [SECTION] The walk-offs
// [SECTION] The idles
// [SECTION] CustomerClips
#include "content/Characters/CustomerClips.h"

#include "content/Scene/ParlourLayout.h"
#include "content/Scene/SceneClips.h"

#include "Engine/Animation/Curve.h"
#include "Engine/Base/Assert.h"
#include "Game/Flow/GameManager.h"
#include "Game/Scene/SceneAnimator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace Content::Customers
{

using namespace Engine;
namespace Layout = Content::ParlourLayout;
using C = Channel;

// --- [SECTION] The hand-over: where the cone is held out, and where the hand takes it ----------------------------

ConeHandOver HandOver()
{
    ConeHandOver handOver;
    for (const auto& clip : SceneClips::SceneAnimatorClips())
    {
        if (clip->Name() != SceneAnimator::ANIM_HANDCONETOCUSTOMER)
        {
            continue;
        }
        Vector3 held{0.0f};
        for (const CurveBinding& binding : clip->Curves())
        {
            const float end = binding.curve.Evaluate(clip->Length());
            if (binding.property == "field:m_conePosition.x")
            {
                held.x = end;
            }
            else if (binding.property == "field:m_conePosition.y")
            {
                held.y = end;
            }
            else if (binding.property == "field:m_conePosition.z")
            {
                held.z = end;
            }
            else if (binding.property == "field:m_coneRotation.y")
            {
                handOver.heldYaw = end;
            }
        }
        handOver.heldPosition = held + Layout::WHOLE_SYSTEM_OFFSET;
        // The grab starts this long after the hand-over; the hand closes a moment after the cone has come to rest.
        handOver.eventTime = clip->Length() - GameManager::GRAB_DELAY + 0.05f;
    }
    SCOOPS_ASSERT(handOver.eventTime > 0.0f, "the scene's clips have no hand-over of the cone");
    return handOver;
}

namespace
{

// How the customer leans in to take the cone.
const Vector3 TORSO_AT_GRAB{-7.0f, -4.0f, -3.0f};

// In the hand the cone keeps the size it had on the stand (its template stands at the tracker's scale and undoes
// it below); the hand closes on the waffle a third of the way down from the rim, on the side of the cone arm and a
// little towards the customer.
Vector3 HandFromRim(const RigGeometry& rig)
{
    const float depth = 0.3f * Layout::CONE_HEIGHT;
    const float radius = Layout::CONE_RADIUS * (1.0f - depth / Layout::CONE_HEIGHT);
    const Vector3 outwards = glm::normalize(Vector3(CONE_ARM_LEFT ? 1.0f : -1.0f, 0.0f, 0.5f));
    return outwards * (radius + 0.55f * rig.handRadius) + Vector3(0.0f, -depth, 0.0f);
}

} // namespace

ConeGrip SolveConeGrip(const CustomerLook& look)
{
    const ConeHandOver handOver = HandOver();
    ConeGrip grip;
    grip.handWorld = handOver.heldPosition + HandFromRim(look.rig);
    grip.torsoAtEvent = TORSO_AT_GRAB;
    // The prototype takes Euler(0, 180, 0) under the turn at the event (Character); the turn makes up the rest
    // of the held cone's heading, so the cone keeps the heading it had over the counter.
    grip.turnYaw = WrapDegrees(handOver.heldYaw - 180.0f);
    // The turn's world rotation at the event is its heading alone: the cone's nodes undo the arm's and torso's
    // turns (see the draft's Finish), the customer faces the player and the cone does not lean.
    grip.prototypeOffset =
        glm::inverse(Maths::Euler(0.0f, grip.turnYaw, 0.0f)) * (handOver.heldPosition - grip.handWorld);
    // The stack is lowered in world units, and the cone keeps its size in the hand.
    grip.stackLift = 1.0f;
    return grip;
}

// --- [SECTION] The draft: keys per channel, the cone kept upright, the finished clip -----------------------------

namespace
{

// How a key's tangents are made.
enum class Ease
{
    Auto,   // flowing through keys that go on the same way, easing at turns and ends (no overshoot)
    Flat,   // easing in and out of this key
    Linear, // straight to the neighbours
};

struct DraftKey
{
    float time = 0.0f;
    float value = 0.0f;
    Ease ease = Ease::Auto;
};

using Snapshot = std::array<float, CHANNEL_COUNT>;

bool IsDerived(Channel c)
{
    return c == C::ConeSwivel || c == C::ConeLevel || c == C::ConeSteadyX || c == C::ConeSteadyY ||
           c == C::ConeSteadyZ || c == C::ConeSteadyScaleX || c == C::ConeSteadyScaleY || c == C::ConeSteadyScaleZ;
}

class ClipDraft
{
public:
    ClipDraft(const CustomerLook& look, std::string name, float length)
        : m_look(look), m_name(std::move(name)), m_length(length)
    {
    }

    const CustomerLook& Look() const { return m_look; }
    const RigGeometry& Rig() const { return m_look.rig; }
    float Length() const { return m_length; }

    // A key at `time`; a key already there is replaced.
    void Key(Channel c, float time, float value, Ease ease = Ease::Auto)
    {
        SCOOPS_ASSERT(!IsDerived(c), "the cone's nodes are worked out, not keyed");
        SCOOPS_ASSERT(time >= -1e-4f && time <= m_length + 1e-4f, "a key outside its clip");
        std::vector<DraftKey>& keys = m_keys[static_cast<size_t>(c)];
        time = Maths::Clamp(time, 0.0f, m_length);
        for (DraftKey& key : keys)
        {
            if (std::abs(key.time - time) < 1e-4f)
            {
                key = {time, value, ease};
                return;
            }
        }
        keys.push_back({time, value, ease});
        std::sort(keys.begin(), keys.end(), [](const DraftKey& a, const DraftKey& b) { return a.time < b.time; });
    }

    float At(Channel c, float time) const
    {
        if (m_keys[static_cast<size_t>(c)].empty())
        {
            return RestValue(Rig(), c);
        }
        return Build(c).Evaluate(time);
    }

    // Every channel as it is at `time`.
    Snapshot Snap(float time) const
    {
        Snapshot values{};
        for (size_t i = 0; i < CHANNEL_COUNT; ++i)
        {
            values[i] = At(static_cast<Channel>(i), time);
        }
        return values;
    }

    // Keys at `time` that hold every channel where it is, so that what comes after starts from a still pose.
    void Still(float time)
    {
        const Snapshot values = Snap(time);
        StartAt(time, values);
    }

    // Keys every channel at `time` to `values`: a clip that follows another starts where that one ended.
    void StartAt(float time, const Snapshot& values)
    {
        for (size_t i = 0; i < CHANNEL_COUNT; ++i)
        {
            const auto c = static_cast<Channel>(i);
            if (!IsDerived(c))
            {
                Key(c, time, values[i]);
            }
        }
    }

    void Event(float time, std::string method) { m_events.push_back({time, std::move(method)}); }

    std::shared_ptr<AnimationClip> Finish() const;

private:
    Curve Build(Channel c) const;
    Curve Derived(Channel c) const;

    const CustomerLook& m_look;
    std::string m_name;
    float m_length;
    std::array<std::vector<DraftKey>, CHANNEL_COUNT> m_keys;
    std::vector<AnimationEvent> m_events;
};

Curve ClipDraft::Build(Channel c) const
{
    const std::vector<DraftKey>& keys = m_keys[static_cast<size_t>(c)];
    if (keys.empty())
    {
        const float rest = RestValue(Rig(), c);
        return Curve({{0.0f, rest, 0.0f, 0.0f}});
    }
    std::vector<Keyframe> frames;
    const size_t n = keys.size();
    for (size_t i = 0; i < n; ++i)
    {
        const DraftKey& key = keys[i];
        Keyframe frame{key.time, key.value, 0.0f, 0.0f};
        if (Info(c).switched)
        {
            frame.inTangent = Curve::STEP_TANGENT;
            frame.outTangent = Curve::STEP_TANGENT;
        }
        else if (key.ease == Ease::Linear)
        {
            frame.inTangent = i > 0 ? (key.value - keys[i - 1].value) / (key.time - keys[i - 1].time) : 0.0f;
            frame.outTangent = i + 1 < n ? (keys[i + 1].value - key.value) / (keys[i + 1].time - key.time) : 0.0f;
        }
        else if (key.ease == Ease::Auto && i > 0 && i + 1 < n)
        {
            // Monotone cubic tangents: through the key at the slope between its neighbours, unless the key is a
            // turn (then flat), and never steep enough to overshoot either neighbour.
            const float before = (key.value - keys[i - 1].value) / (key.time - keys[i - 1].time);
            const float after = (keys[i + 1].value - key.value) / (keys[i + 1].time - key.time);
            float slope = 0.0f;
            if (before * after > 0.0f)
            {
                slope = (keys[i + 1].value - keys[i - 1].value) / (keys[i + 1].time - keys[i - 1].time);
                const float limit = 3.0f * std::min(std::abs(before), std::abs(after));
                slope = std::copysign(std::min(std::abs(slope), limit), slope);
            }
            frame.inTangent = slope;
            frame.outTangent = slope;
        }
        frames.push_back(frame);
    }
    return Curve(std::move(frames));
}

Curve Negated(const Curve& curve)
{
    std::vector<Keyframe> frames = curve.Keys();
    for (Keyframe& frame : frames)
    {
        frame.value = -frame.value;
        frame.inTangent = -frame.inTangent;
        frame.outTangent = -frame.outTangent;
    }
    return Curve(std::move(frames));
}

Curve Scaled(const Curve& curve, float factor)
{
    std::vector<Keyframe> frames = curve.Keys();
    for (Keyframe& frame : frames)
    {
        frame.value *= factor;
        frame.inTangent *= factor;
        frame.outTangent *= factor;
    }
    return Curve(std::move(frames));
}

// The cone's nodes in the hand. The arm turns by Euler(x, 0, z) = Rx * Rz, so the container's z turn by -z
// and the level's x turn by -x undo it exactly at every moment (they are the arm's own curves, negated). The
// steady node then undoes the torso's turn and leans the cone as authored; the torso turns little, so its Euler
// angles are taken at a steady rate and followed in straight lines.
Curve ClipDraft::Derived(Channel c) const
{
    if (c == C::ConeSwivel)
    {
        return Negated(Build(CONE_ARM_LEFT ? C::ArmLeftZ : C::ArmRightZ));
    }
    if (c == C::ConeLevel)
    {
        return Negated(Build(CONE_ARM_LEFT ? C::ArmLeftX : C::ArmRightX));
    }
    const bool scale = c == C::ConeSteadyScaleX || c == C::ConeSteadyScaleY || c == C::ConeSteadyScaleZ;
    const int axis = (c == C::ConeSteadyX || c == C::ConeSteadyScaleX)   ? 0
                     : (c == C::ConeSteadyY || c == C::ConeSteadyScaleY) ? 1
                                                                         : 2;
    constexpr float SAMPLE = 1.0f / 30.0f;
    const int samples = std::max(1, static_cast<int>(std::ceil(m_length / SAMPLE)));
    std::vector<Keyframe> frames;
    float previous = 0.0f;
    for (int i = 0; i <= samples; ++i)
    {
        const float t = std::min(m_length, static_cast<float>(i) * SAMPLE);
        float value = 0.0f;
        if (scale)
        {
            // The arm's and torso's turns are undone above this node, so the body's squash reaches it along the
            // body's own axes, where its inverse cancels it.
            const Channel body[] = {C::BodyScaleX, C::BodyScaleY, C::BodyScaleZ};
            value = 1.0f / std::max(0.05f, At(body[axis], t));
        }
        else
        {
            const Quaternion torso = Maths::Euler(At(C::TorsoX, t), At(C::TorsoY, t), At(C::TorsoZ, t));
            const Quaternion lean = Maths::Euler(At(C::ConeTiltX, t), 0.0f, At(C::ConeTiltZ, t));
            const Vector3 euler = Maths::ToEuler(glm::inverse(torso) * lean);
            value = i == 0 ? WrapDegrees(euler[axis]) : Unwrap(euler[axis], previous);
        }
        previous = value;
        frames.push_back({t, value, 0.0f, 0.0f});
    }
    for (size_t i = 0; i < frames.size(); ++i)
    {
        if (i > 0)
        {
            frames[i].inTangent = (frames[i].value - frames[i - 1].value) / (frames[i].time - frames[i - 1].time);
        }
        if (i + 1 < frames.size())
        {
            frames[i].outTangent = (frames[i + 1].value - frames[i].value) / (frames[i + 1].time - frames[i].time);
        }
    }
    return Curve(std::move(frames));
}

std::shared_ptr<AnimationClip> ClipDraft::Finish() const
{
    auto clip = std::make_shared<AnimationClip>(m_name, m_length);
    for (size_t i = 0; i < CHANNEL_COUNT; ++i)
    {
        const auto c = static_cast<Channel>(i);
        const ChannelInfo& info = Info(c);
        if (info.path == nullptr)
        {
            continue;
        }
        const Curve curve = IsDerived(c) ? Derived(c) : Build(c);
        clip->AddCurve(info.path, info.property, curve);
        if (info.pairedPath != nullptr)
        {
            clip->AddCurve(info.pairedPath, info.property, curve);
        }
        // The rubber arm: the limb stretches from the shoulder and the hand rides at its end.
        if (c == C::ArmLeftStretch || c == C::ArmRightStretch)
        {
            clip->AddCurve(c == C::ArmLeftStretch ? Paths::HAND_LEFT : Paths::HAND_RIGHT, "position.y",
                           Scaled(curve, -Rig().armLength));
        }
    }
    for (const AnimationEvent& event : m_events)
    {
        clip->AddEvent(event.time, event.method);
    }
    return clip;
}

// --- [SECTION] Motion pieces: steps, hops, turns, faces, arms ----------------------------------------------------

// Squash (positive) or stretch (negative) about the feet, keeping the volume roughly.
void Squash(ClipDraft& d, float t, float amount, Ease ease = Ease::Auto)
{
    const float squash = amount * d.Look().bounce;
    d.Key(C::BodyScaleY, t, 1.0f - squash, ease);
    d.Key(C::BodyScaleX, t, 1.0f + 0.55f * squash, ease);
    d.Key(C::BodyScaleZ, t, 1.0f + 0.55f * squash, ease);
}

void Lift(ClipDraft& d, float t, float height, Ease ease = Ease::Auto)
{
    d.Key(C::MoverY, t, height * d.Look().bounce, ease);
}

void PlaceX(ClipDraft& d, float t, float x, Ease ease = Ease::Auto)
{
    d.Key(C::MoverX, t, x, ease);
}

void Facing(ClipDraft& d, float t, float yaw, Ease ease = Ease::Auto)
{
    d.Key(C::MoverYaw, t, yaw, ease);
}

// The heading that walks towards +x (negative) or -x, turned three quarters so the face still shows.
float WalkingYaw(float fromX, float toX, float turn = 68.0f)
{
    return toX > fromX ? -turn : turn;
}

void Torso(ClipDraft& d, float t, const Vector3& euler, Ease ease = Ease::Auto)
{
    d.Key(C::TorsoX, t, euler.x, ease);
    d.Key(C::TorsoY, t, euler.y, ease);
    d.Key(C::TorsoZ, t, euler.z, ease);
}

void Head(ClipDraft& d, float t, const Vector3& euler, Ease ease = Ease::Auto)
{
    d.Key(C::HeadX, t, euler.x, ease);
    d.Key(C::HeadY, t, euler.y, ease);
    d.Key(C::HeadZ, t, euler.z, ease);
}

void Hair(ClipDraft& d, float t, float x, float z = 0.0f)
{
    d.Key(C::HairX, t, x);
    d.Key(C::HairZ, t, z);
}

void Legs(ClipDraft& d, float t, float left, float right, Ease ease = Ease::Auto)
{
    d.Key(C::LegLeft, t, left, ease);
    d.Key(C::LegRight, t, right, ease);
}

// The arms by what they do: the cone arm takes the cone and holds it, the free one waves, shrugs and cheers.
constexpr bool CONE = CONE_ARM_LEFT;
constexpr bool FREE = !CONE_ARM_LEFT;
// The side the cone is held up on once taken (+1: world +x): where the customer looks at it and leans to it.
constexpr float HOLD_SIDE = CONE_ARM_LEFT ? 1.0f : -1.0f;

Channel ArmX(bool left)
{
    return left ? C::ArmLeftX : C::ArmRightX;
}
Channel ArmZ(bool left)
{
    return left ? C::ArmLeftZ : C::ArmRightZ;
}
Channel ArmStretch(bool left)
{
    return left ? C::ArmLeftStretch : C::ArmRightStretch;
}

// A vector authored for an arm's own side (+x outwards from the body), as it is for the given arm.
Vector3 Outwards(bool left, const Vector3& v)
{
    return left ? v : Vector3(-v.x, v.y, v.z);
}

// An arm's hand to a point of the torso's space.
void ArmTo(ClipDraft& d, bool left, float t, const Vector3& inTorso, Ease ease = Ease::Auto)
{
    const ArmReach reach = Reach(d.Rig(), left, inTorso, {d.At(ArmX(left), t), d.At(ArmZ(left), t)});
    d.Key(ArmX(left), t, reach.angles.x, ease);
    d.Key(ArmZ(left), t, reach.angles.z, ease);
    d.Key(ArmStretch(left), t, reach.stretch, ease);
}

// An arm along a direction authored for its own side (+x outwards), reaching `stretch` of its length.
void ArmAlong(ClipDraft& d, bool left, float t, const Vector3& outwards, float stretch = 1.0f, Ease ease = Ease::Auto)
{
    ArmTo(d, left, t, Shoulder(d.Rig(), left) + glm::normalize(Outwards(left, outwards)) * d.Rig().armLength * stretch,
          ease);
}

// The arm as it hangs at rest.
void ArmRest(ClipDraft& d, bool left, float t, Ease ease = Ease::Auto)
{
    d.Key(ArmX(left), t, RestValue(d.Rig(), ArmX(left)), ease);
    d.Key(ArmZ(left), t, RestValue(d.Rig(), ArmZ(left)), ease);
    d.Key(ArmStretch(left), t, 1.0f, ease);
}

// Where the cone arm holds the cone up once it has it: the cone beside the face and a little in front of it, its
// rim at the chin, so that the face still shows. The hand is where it holds the waffle.
Vector3 HoldPoint(const RigGeometry& rig)
{
    const float R = rig.headRadius;
    const Vector3 rim = Outwards(CONE, {0.95f * R, rig.neckHeight + rig.headLift - 0.6f * R, -0.55f * R});
    return rim + HandFromRim(rig);
}

// The cone arm to its hold, moved by `offset` (authored for the arm's own side).
void HoldCone(ClipDraft& d, float t, const Vector3& offset = Vector3(0.0f), Ease ease = Ease::Auto)
{
    ArmTo(d, CONE, t, HoldPoint(d.Rig()) + Outwards(CONE, offset), ease);
}

// The held cone leans forwards (x) and outwards, away from the face (positive), or in towards it.
void LeanCone(ClipDraft& d, float t, float forwards, float outwards, Ease ease = Ease::Auto)
{
    // Turning about z by a positive angle tips the top towards -x: inwards for a cone in the left hand.
    d.Key(C::ConeTiltX, t, forwards, ease);
    d.Key(C::ConeTiltZ, t, CONE_ARM_LEFT ? -outwards : outwards, ease);
}

enum class Mouth
{
    Smile,
    Grin,
    Frown,
    Oh,
};

void SetMouth(ClipDraft& d, float t, Mouth mouth, float width = 1.0f, float height = 1.0f)
{
    d.Key(C::MouthSmile, t, mouth == Mouth::Smile ? 1.0f : 0.0f);
    d.Key(C::MouthGrin, t, mouth == Mouth::Grin ? 1.0f : 0.0f);
    d.Key(C::MouthFrown, t, mouth == Mouth::Frown ? 1.0f : 0.0f);
    d.Key(C::MouthOh, t, mouth == Mouth::Oh ? 1.0f : 0.0f);
    d.Key(C::MouthWidth, t, width);
    d.Key(C::MouthHeight, t, height);
}

// The mouth's size alone, easing (a switch of mouth is sudden; its size need not be).
void MouthSize(ClipDraft& d, float t, float width, float height)
{
    d.Key(C::MouthWidth, t, width);
    d.Key(C::MouthHeight, t, height);
}

void HappyEyes(ClipDraft& d, float t, bool happy)
{
    d.Key(C::EyesOpen, t, happy ? 0.0f : 1.0f);
    d.Key(C::EyesHappy, t, happy ? 1.0f : 0.0f);
}

void Blink(ClipDraft& d, float t)
{
    d.Key(C::Blink, t, 1.0f);
    d.Key(C::Blink, t + 0.06f, 0.08f);
    d.Key(C::Blink, t + 0.15f, 1.0f);
}

// Eyes wider or narrower than open (1), easing there.
void EyesOpenBy(ClipDraft& d, float t, float open)
{
    d.Key(C::Blink, t, open);
}

void Gaze(ClipDraft& d, float t, float x, float y, Ease ease = Ease::Auto)
{
    d.Key(C::GazeX, t, x, ease);
    d.Key(C::GazeY, t, y, ease);
}

// Brows: `tilt` raises the inner ends (worried, sad) or, negative, lowers them (cross); `lift` raises both.
void Brows(ClipDraft& d, float t, float tilt, float lift, Ease ease = Ease::Auto)
{
    d.Key(C::BrowLeftTilt, t, -tilt, ease);
    d.Key(C::BrowRightTilt, t, tilt, ease);
    d.Key(C::BrowLeftLift, t, lift, ease);
    d.Key(C::BrowRightLift, t, lift, ease);
}

void BrowsEach(ClipDraft& d, float t, float leftLift, float rightLift, float tilt = 0.0f)
{
    d.Key(C::BrowLeftTilt, t, -tilt);
    d.Key(C::BrowRightTilt, t, tilt);
    d.Key(C::BrowLeftLift, t, leftLift);
    d.Key(C::BrowRightLift, t, rightLift);
}

struct WalkSettings
{
    float start = 0.0f;
    float end = 1.0f;
    float fromX = 0.0f;
    float toX = 0.0f;
    // Seconds from one footfall to the next: the customer's own pace when 0.
    float step = 0.0f;
    float bounce = 0.55f;
    float squash = 0.07f;
    float legSwing = 26.0f;
    float armSwing = 22.0f;
    float lean = 4.0f;
    float headDip = 2.0f;
    // Hop-skipping: higher, with one knee up at each beat.
    bool skipping = false;
    // The cone arm keeps the cone up and only sways with the steps.
    bool carryingCone = false;
    // The free arm is busy too (it does not swing).
    bool freeArmBusy = false;
};

// Steps from one place to another: each footfall squashes the body and drops it, each stride between lifts and
// stretches it; legs and arms swing against each other, the torso sways onto the stepping leg and the hair lags.
void Walk(ClipDraft& d, const WalkSettings& walk)
{
    const float pace = walk.step > 0.0f ? walk.step : d.Look().stepSeconds;
    const int steps = std::max(1, static_cast<int>(std::lround((walk.end - walk.start) / pace)));
    const float dt = (walk.end - walk.start) / static_cast<float>(steps);
    const float bounce = walk.skipping ? walk.bounce * 2.2f : walk.bounce;
    PlaceX(d, walk.start, walk.fromX);
    PlaceX(d, walk.end, walk.toX);
    for (int i = 0; i <= steps; ++i)
    {
        const float t = walk.start + dt * static_cast<float>(i);
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        const bool ends = i == 0 || i == steps;
        Lift(d, t, 0.0f);
        Squash(d, t, i == 0 ? 0.0f : walk.squash * (walk.skipping ? 1.6f : 1.0f));
        if (walk.skipping)
        {
            Legs(d, t, ends ? 0.0f : (side > 0.0f ? walk.legSwing * 1.4f : -8.0f),
                 ends ? 0.0f : (side > 0.0f ? -8.0f : walk.legSwing * 1.4f));
        }
        else
        {
            Legs(d, t, ends ? 0.0f : side * walk.legSwing, ends ? 0.0f : -side * walk.legSwing);
        }
        // The arms swing against the legs: the right arm forward with the left leg.
        const float swing = ends ? 0.0f : side * walk.armSwing;
        for (const bool left : {true, false})
        {
            if (walk.carryingCone && left == CONE)
            {
                HoldCone(d, t, {0.0f, ends ? 0.0f : -0.25f, ends ? 0.0f : 0.3f * side});
                continue;
            }
            if (walk.freeArmBusy && left == FREE)
            {
                continue;
            }
            d.Key(ArmX(left), t, RestValue(d.Rig(), ArmX(left)) + (left ? -swing : swing));
            d.Key(ArmZ(left), t, RestValue(d.Rig(), ArmZ(left)));
            d.Key(ArmStretch(left), t, 1.0f);
        }
        Torso(d, t, {ends ? 0.0f : -walk.lean, ends ? 0.0f : -side * 5.0f, ends ? 0.0f : side * 2.5f});
        d.Key(C::HeadX, t, ends ? 0.0f : -walk.headDip);
        Hair(d, t, ends ? 0.0f : 4.0f, ends ? 0.0f : -side * 2.0f);
        if (i < steps)
        {
            const float mid = t + 0.5f * dt;
            Lift(d, mid, bounce);
            Squash(d, mid, -walk.squash * (walk.skipping ? 1.2f : 0.6f));
            d.Key(C::HeadX, mid, walk.headDip * 0.5f);
            Hair(d, mid, -3.0f, side * 2.0f);
            if (walk.carryingCone)
            {
                HoldCone(d, mid, {0.0f, 0.25f, 0.0f});
            }
        }
    }
}

// A jump on the spot: a crouch, the take-off stretched, the flight, a squashed landing and a wobble back.
// Returns when the wobble has settled.
float Hop(ClipDraft& d, float start, float height, float flight, float squash = 0.14f)
{
    const float crouch = start + 0.12f;
    const float takeOff = crouch + 0.08f;
    const float apex = takeOff + 0.5f * flight;
    const float land = takeOff + flight;
    Lift(d, start, 0.0f);
    Squash(d, start, 0.0f);
    Lift(d, crouch, 0.0f);
    Squash(d, crouch, squash);
    Lift(d, takeOff, 0.0f);
    Squash(d, takeOff, -squash * 0.9f);
    Lift(d, apex, height);
    Squash(d, apex, -squash * 0.3f);
    Lift(d, land, 0.0f);
    Squash(d, land, squash * 1.15f);
    Squash(d, land + 0.11f, -squash * 0.35f);
    Squash(d, land + 0.24f, 0.0f);
    Hair(d, crouch, -3.0f);
    Hair(d, apex, 6.0f);
    Hair(d, land + 0.08f, -5.0f);
    Hair(d, land + 0.24f, 0.0f);
    return land + 0.24f;
}

// Comes to a stop: a squash as the weight lands, a little rebound, still.
void Settle(ClipDraft& d, float t, float amount = 0.08f)
{
    Squash(d, t, amount);
    Squash(d, t + 0.12f, -amount * 0.35f);
    Squash(d, t + 0.28f, 0.0f);
    Hair(d, t + 0.06f, -4.0f);
    Hair(d, t + 0.28f, 0.0f);
}

// --- [SECTION] The walk-ins --------------------------------------------------------------------------------------

// Walks in from one side, turns to the player on arrival and settles.
std::shared_ptr<AnimationClip> WalkIn(const CustomerLook& look, const char* name, float fromX, float length,
                                      float headTilt)
{
    ClipDraft d(look, name, length);
    const float arrive = length - 0.6f;
    Facing(d, 0.0f, WalkingYaw(fromX, 0.0f));
    Facing(d, arrive - 0.15f, WalkingYaw(fromX, 0.0f));
    Facing(d, arrive + 0.2f, 0.0f);
    Walk(d, {.start = 0.0f, .end = arrive, .fromX = fromX, .toX = 0.0f});
    Settle(d, arrive);
    Gaze(d, 0.0f, fromX < 0.0f ? 0.2f : -0.2f, 0.0f);
    Gaze(d, arrive, 0.0f, 0.0f);
    Head(d, arrive + 0.1f, {0.0f, 0.0f, 0.0f});
    Head(d, arrive + 0.35f, {2.0f, 0.0f, headTilt});
    Head(d, length, {0.0f, 0.0f, 0.0f});
    Brows(d, arrive + 0.1f, 0.0f, 0.0f);
    Brows(d, arrive + 0.3f, 0.0f, 0.2f);
    Brows(d, length, 0.0f, 0.0f);
    Blink(d, arrive + 0.3f);
    SetMouth(d, 0.0f, Mouth::Smile);
    return d.Finish();
}

// Skips in from the right, lands with a flourish and a grin.
std::shared_ptr<AnimationClip> SkipIn(const CustomerLook& look)
{
    const float length = 2.1f;
    ClipDraft d(look, Character::ANIM_CUSTOMER_INTRO_03, length);
    const float arrive = 1.45f;
    const float fromX = OFF_STAGE_X;
    Facing(d, 0.0f, WalkingYaw(fromX, 0.0f));
    Facing(d, arrive - 0.1f, WalkingYaw(fromX, 0.0f));
    Facing(d, arrive + 0.25f, 0.0f);
    Walk(d, {.start = 0.0f,
             .end = arrive,
             .fromX = fromX,
             .toX = 0.0f,
             .step = 0.29f,
             .armSwing = 30.0f,
             .skipping = true});
    Settle(d, arrive, 0.13f);
    SetMouth(d, 0.0f, Mouth::Grin, 0.8f, 0.8f);
    HappyEyes(d, 0.0f, false);
    HappyEyes(d, arrive, true);
    HappyEyes(d, arrive + 0.4f, false);
    SetMouth(d, arrive + 0.5f, Mouth::Smile);
    Head(d, arrive, {0.0f, 0.0f, 0.0f});
    Head(d, arrive + 0.2f, {-3.0f, 0.0f, 6.0f});
    Head(d, length, {0.0f, 0.0f, 0.0f});
    Blink(d, length - 0.3f);
    return d.Finish();
}

// Walks in from the left and waves hello with the free hand.
std::shared_ptr<AnimationClip> WaveIn(const CustomerLook& look)
{
    const float length = 2.45f;
    ClipDraft d(look, Character::ANIM_CUSTOMER_INTRO_04, length);
    const float arrive = 1.15f;
    const float fromX = -OFF_STAGE_X;
    Facing(d, 0.0f, WalkingYaw(fromX, 0.0f));
    Facing(d, arrive - 0.15f, WalkingYaw(fromX, 0.0f));
    Facing(d, arrive + 0.2f, 0.0f);
    Walk(d, {.start = 0.0f, .end = arrive, .fromX = fromX, .toX = 0.0f});
    Settle(d, arrive);
    SetMouth(d, 0.0f, Mouth::Smile);
    // The hand goes up beside the head and waves from the elbow's place: the whole rubber arm rocks.
    const Vector3 up{0.55f, 0.85f, -0.2f};
    ArmRest(d, FREE, arrive);
    ArmAlong(d, FREE, arrive + 0.25f, up, 0.95f);
    const float waves[] = {0.38f, 0.52f, 0.66f, 0.8f, 0.94f};
    for (int i = 0; i < 5; ++i)
    {
        ArmAlong(d, FREE, arrive + waves[i], up + Vector3(i % 2 == 0 ? 0.45f : -0.35f, 0.0f, 0.0f), 0.95f);
    }
    ArmAlong(d, FREE, arrive + 1.02f, up, 0.95f);
    ArmRest(d, FREE, length - 0.1f);
    SetMouth(d, arrive + 0.2f, Mouth::Oh, 1.0f, 1.1f);
    SetMouth(d, arrive + 0.45f, Mouth::Grin, 0.9f, 0.9f);
    SetMouth(d, arrive + 1.05f, Mouth::Smile);
    Brows(d, arrive + 0.1f, 0.0f, 0.0f);
    Brows(d, arrive + 0.3f, 0.0f, 0.3f);
    Brows(d, arrive + 1.0f, 0.0f, 0.0f);
    Head(d, arrive + 0.1f, {0.0f, 0.0f, 0.0f});
    Head(d, arrive + 0.4f, {0.0f, 0.0f, 7.0f});
    Head(d, arrive + 1.0f, {0.0f, 0.0f, 4.0f});
    Head(d, length, {0.0f, 0.0f, 0.0f});
    Torso(d, arrive + 0.28f, {0.0f, 0.0f, 0.0f});
    Torso(d, arrive + 0.5f, {0.0f, 0.0f, 3.0f});
    Torso(d, arrive + 0.8f, {0.0f, 0.0f, -2.0f});
    Torso(d, length, {0.0f, 0.0f, 0.0f});
    Blink(d, arrive + 1.1f);
    return d.Finish();
}

// --- [SECTION] The grab ------------------------------------------------------------------------------------------

// Where the customer shows the cone off once it has it, from its place at the counter: a few steps back and a
// little to its left. The toppings' view stays on through the reaction and the start of the walk-off; from here
// it has the head and shoulders, with the cone held up beside the face, in its middle, below the level-complete
// screen's banner and stars. (At the counter the face filled the frame and the stars sat over it.)
const Vector3 SHOW_OFF_PLACE{1.9f, 0.0f, 6.5f};

// Little steps backwards, facing the player, from where the mover is at `start` to `to` at `end`: each footfall
// squashes the body a little, each stride lifts it, the legs swing and the hair lags.
void StepBack(ClipDraft& d, float start, float end, const Vector3& to)
{
    const int steps = 3;
    const float dt = (end - start) / static_cast<float>(steps);
    d.Key(C::MoverX, start, d.At(C::MoverX, start));
    d.Key(C::MoverZ, start, d.At(C::MoverZ, start));
    d.Key(C::MoverX, end, to.x);
    d.Key(C::MoverZ, end, to.z);
    for (int i = 0; i <= steps; ++i)
    {
        const float t = start + dt * static_cast<float>(i);
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        const bool ends = i == 0 || i == steps;
        Lift(d, t, 0.0f);
        Squash(d, t, ends ? 0.0f : 0.05f);
        Legs(d, t, 0.0f, 0.0f);
        Hair(d, t, ends ? 0.0f : -3.0f);
        if (i < steps)
        {
            const float mid = t + 0.5f * dt;
            Lift(d, mid, 0.3f);
            Squash(d, mid, -0.03f);
            Legs(d, mid, side * 16.0f, -side * 16.0f);
            Hair(d, mid, 3.0f, side * 2.0f);
        }
    }
    Squash(d, end + 0.12f, -0.02f);
    Squash(d, end + 0.26f, 0.0f);
}

// Reaches for the cone held out over the counter, closes the hand on it (the event), lifts it up beside the face,
// steps back from the counter with it and admires it; ends holding it up there, where the reactions start.
ClipDraft Grab(const CustomerLook& look, const ConeGrip& grip, float eventTime)
{
    const float length = 2.6f;
    ClipDraft d(look, Character::ANIM_CUSTOMER_GRABICECREAM_01, length);
    const RigGeometry& rig = look.rig;
    const Vector3 handInTorso =
        Maths::TransformPoint(glm::inverse(TorsoToWorld(rig, {.torso = grip.torsoAtEvent})), grip.handWorld);
    const float reached = eventTime - 0.07f;
    const float letGo = eventTime + 0.1f;

    // Still, facing the player, unsquashed from a little before the hand arrives until after it has closed, so
    // that the hand is exactly where the cone is when the event comes.
    Lift(d, 0.0f, 0.0f);
    Lift(d, length, 0.0f);
    Squash(d, 0.0f, 0.0f);
    Squash(d, reached - 0.1f, 0.0f, Ease::Flat);
    Squash(d, letGo + 0.05f, 0.0f, Ease::Flat);
    Torso(d, 0.1f, {0.0f, 0.0f, 0.0f});
    Torso(d, reached, grip.torsoAtEvent, Ease::Flat);
    Torso(d, letGo, grip.torsoAtEvent, Ease::Flat);
    Torso(d, letGo + 0.55f, {2.0f, 0.0f, 1.0f});
    Torso(d, length, {0.0f, 0.0f, 0.0f});

    ArmRest(d, CONE, 0.12f);
    // Up and round in an arc, then in to the cone.
    const Vector3 restHand =
        Shoulder(rig, CONE) + glm::normalize(Outwards(CONE, {0.26f, -1.0f, -0.04f})) * rig.armLength;
    ArmTo(d, CONE, 0.5f, glm::mix(restHand, handInTorso, 0.6f) + Outwards(CONE, {0.9f, 0.2f, 0.0f}));
    ArmTo(d, CONE, reached, handInTorso, Ease::Flat);
    ArmTo(d, CONE, letGo, handInTorso, Ease::Flat);
    // The cone comes up and in, a little past the hold, and settles there.
    HoldCone(d, letGo + 0.5f, {-0.3f, 0.7f, -0.3f});
    HoldCone(d, letGo + 0.9f);
    HoldCone(d, 2.1f, {0.0f, 0.15f, 0.0f});
    HoldCone(d, length);
    LeanCone(d, 0.0f, 0.0f, 0.0f);
    LeanCone(d, letGo + 0.1f, 0.0f, 0.0f);
    LeanCone(d, letGo + 0.6f, 0.0f, -6.0f);
    LeanCone(d, length, 0.0f, 0.0f);
    d.Event(eventTime, Character::TRANSFER_CONE_TO_HAND_METHOD);

    // The free hand comes up a little in excitement as the cone arrives.
    ArmRest(d, FREE, 0.15f);
    ArmAlong(d, FREE, 0.55f, {0.45f, -0.7f, -0.55f}, 0.95f);
    ArmRest(d, FREE, 1.3f);

    // "Ooh!" as the cone comes, a grin with the eyes shut in delight once it is in hand, then admiring it.
    SetMouth(d, 0.0f, Mouth::Smile);
    SetMouth(d, 0.2f, Mouth::Oh, 0.9f, 1.0f);
    MouthSize(d, 0.6f, 1.0f, 1.2f);
    SetMouth(d, letGo + 0.05f, Mouth::Grin, 0.85f, 0.85f);
    MouthSize(d, letGo + 0.3f, 1.0f, 1.0f);
    SetMouth(d, 2.1f, Mouth::Smile);
    HappyEyes(d, 0.0f, false);
    HappyEyes(d, letGo + 0.12f, true);
    HappyEyes(d, letGo + 0.62f, false);
    EyesOpenBy(d, 0.1f, 1.0f);
    EyesOpenBy(d, 0.4f, 1.15f);
    EyesOpenBy(d, reached, 1.15f);
    EyesOpenBy(d, letGo + 0.1f, 1.0f);
    Blink(d, 2.2f);
    Gaze(d, 0.0f, 0.0f, 0.0f);
    Gaze(d, 0.3f, -0.12f, -0.1f);
    Gaze(d, letGo + 0.7f, 0.22f * HOLD_SIDE, 0.05f);
    Gaze(d, 2.15f, 0.22f * HOLD_SIDE, 0.05f);
    Gaze(d, 2.45f, 0.0f, 0.0f);
    Brows(d, 0.1f, 0.0f, 0.0f);
    Brows(d, 0.4f, 0.1f, 0.25f);
    Brows(d, letGo + 0.3f, 0.0f, 0.15f);
    Brows(d, length, 0.0f, 0.0f);
    Head(d, 0.1f, {0.0f, 0.0f, 0.0f});
    Head(d, reached, {-4.0f, 6.0f, 0.0f});
    // Turning about y by a negative angle turns the face towards +x, and about z tilts the head's top there.
    Head(d, letGo + 0.7f, {0.0f, -5.0f * HOLD_SIDE, -8.0f * HOLD_SIDE});
    Head(d, 2.2f, {0.0f, -3.0f * HOLD_SIDE, -6.0f * HOLD_SIDE});
    Head(d, length, {0.0f, 0.0f, 0.0f});
    // Once it is in hand, a happy little bounce of steps back from the counter to show it off.
    StepBack(d, letGo + 0.1f, letGo + 1.0f, SHOW_OFF_PLACE);
    return d;
}

// --- [SECTION] The reactions -------------------------------------------------------------------------------------

// One star: a look at the cone, the face falls, a slow shake of the head, a slump and a sigh.
ClipDraft OneStar(const CustomerLook& look, const Snapshot& from)
{
    ClipDraft d(look, Character::ANIM_CUSTOMER_1STAR, 2.3f);
    d.StartAt(0.0f, from);
    SetMouth(d, 0.12f, Mouth::Oh, 0.7f, 0.8f);
    Gaze(d, 0.15f, 0.2f * HOLD_SIDE, -0.12f);
    EyesOpenBy(d, 0.15f, 1.1f);
    SetMouth(d, 0.45f, Mouth::Frown, 1.0f, 1.0f);
    Brows(d, 0.3f, 0.0f, 0.0f);
    Brows(d, 0.55f, 20.0f, 0.12f);
    EyesOpenBy(d, 0.6f, 0.8f);
    Gaze(d, 0.6f, 0.0f, -0.1f);
    // The head shakes, slowing, and drops.
    Head(d, 0.45f, {0.0f, 0.0f, 0.0f});
    const float shake[] = {14.0f, -14.0f, 11.0f, -8.0f, 0.0f};
    for (int i = 0; i < 5; ++i)
    {
        d.Key(C::HeadY, 0.62f + 0.17f * static_cast<float>(i), shake[i]);
    }
    d.Key(C::HeadX, 0.45f, 0.0f);
    d.Key(C::HeadX, 1.4f, -9.0f);
    d.Key(C::HeadZ, 0.45f, 0.0f);
    d.Key(C::HeadZ, 1.4f, 5.0f);
    // Slumps, the cone drooping in a limp hand; then a sigh: up and down again.
    Squash(d, 0.5f, 0.0f);
    Squash(d, 1.1f, 0.06f);
    Squash(d, 1.55f, -0.03f);
    Squash(d, 1.95f, 0.07f);
    Torso(d, 0.5f, {0.0f, 0.0f, 0.0f});
    Torso(d, 1.1f, {-7.0f, 0.0f, -2.0f});
    Torso(d, 1.55f, {-3.0f, 0.0f, -1.0f});
    Torso(d, 1.95f, {-8.0f, 0.0f, -2.0f});
    // The cone droops in front of the chest rather than out to the side, where it left the toppings' view.
    HoldCone(d, 0.5f);
    HoldCone(d, 1.2f, {-0.1f, -0.8f, 0.2f});
    HoldCone(d, 2.3f, {-0.1f, -1.0f, 0.2f});
    LeanCone(d, 0.5f, 0.0f, 0.0f);
    LeanCone(d, 1.3f, 6.0f, 12.0f);
    ArmRest(d, FREE, 0.5f);
    ArmAlong(d, FREE, 1.2f, {0.2f, -1.0f, 0.05f}, 1.05f);
    SetMouth(d, 1.55f, Mouth::Oh, 0.7f, 0.6f);
    SetMouth(d, 1.9f, Mouth::Frown, 1.05f, 1.0f);
    Blink(d, 1.5f);
    Hair(d, 2.0f, 2.0f);
    return d;
}

// Two stars: a so-so shrug, one brow up, a head tilt and a small smile.
ClipDraft TwoStar(const CustomerLook& look, const Snapshot& from)
{
    ClipDraft d(look, Character::ANIM_CUSTOMER_2STAR, 2.0f);
    d.StartAt(0.0f, from);
    Gaze(d, 0.1f, 0.2f * HOLD_SIDE, -0.08f);
    SetMouth(d, 0.15f, Mouth::Smile, 0.6f, 0.7f);
    BrowsEach(d, 0.1f, 0.0f, 0.0f);
    BrowsEach(d, 0.4f, 0.0f, 0.35f, 6.0f);
    // The shrug: the body rises, the free hand turns out and up, the head tips.
    Lift(d, 0.25f, 0.0f);
    Squash(d, 0.25f, 0.05f);
    Lift(d, 0.55f, 0.35f);
    Squash(d, 0.55f, -0.05f);
    Lift(d, 1.05f, 0.35f);
    Lift(d, 1.35f, 0.0f);
    Squash(d, 1.35f, 0.04f);
    Squash(d, 1.55f, 0.0f);
    ArmRest(d, FREE, 0.2f);
    ArmAlong(d, FREE, 0.55f, {0.85f, -0.1f, -0.5f}, 0.8f);
    ArmAlong(d, FREE, 1.05f, {0.85f, -0.05f, -0.5f}, 0.8f);
    ArmRest(d, FREE, 1.45f);
    HoldCone(d, 0.2f);
    HoldCone(d, 0.55f, {0.2f, 0.5f, 0.0f});
    HoldCone(d, 1.05f, {0.2f, 0.5f, 0.0f});
    HoldCone(d, 1.45f);
    Head(d, 0.2f, {0.0f, 0.0f, 0.0f});
    Head(d, 0.55f, {0.0f, 0.0f, 12.0f});
    Head(d, 1.1f, {0.0f, 0.0f, 10.0f});
    Head(d, 1.45f, {-5.0f, 0.0f, 0.0f});
    Head(d, 1.65f, {2.0f, 0.0f, 0.0f});
    Head(d, 2.0f, {0.0f, 0.0f, 0.0f});
    Torso(d, 0.2f, {0.0f, 0.0f, 0.0f});
    Torso(d, 0.55f, {2.0f, 0.0f, -3.0f});
    Torso(d, 1.1f, {2.0f, 0.0f, -3.0f});
    Torso(d, 1.45f, {0.0f, 0.0f, 0.0f});
    SetMouth(d, 1.2f, Mouth::Smile, 0.85f, 0.9f);
    Gaze(d, 1.2f, 0.0f, 0.0f);
    BrowsEach(d, 1.3f, 0.0f, 0.0f);
    Blink(d, 1.6f);
    Hair(d, 0.6f, -2.0f, 3.0f);
    Hair(d, 1.4f, 2.0f, 0.0f);
    Hair(d, 1.7f, 0.0f, 0.0f);
    return d;
}

// Three stars: wide eyes, a crouch, a jump of joy with the free fist in the air and the cone held high, a second
// little hop, then a happy wiggle with the eyes shut in delight.
ClipDraft ThreeStar(const CustomerLook& look, const Snapshot& from)
{
    ClipDraft d(look, Character::ANIM_CUSTOMER_3STAR, 2.4f);
    d.StartAt(0.0f, from);
    SetMouth(d, 0.08f, Mouth::Oh, 1.0f, 1.2f);
    EyesOpenBy(d, 0.05f, 1.0f);
    EyesOpenBy(d, 0.18f, 1.25f);
    Brows(d, 0.05f, 0.0f, 0.0f);
    Brows(d, 0.2f, 0.0f, 0.4f);
    SetMouth(d, 0.3f, Mouth::Grin, 1.1f, 1.15f);
    HappyEyes(d, 0.32f, true);
    EyesOpenBy(d, 0.35f, 1.0f);
    // Tuned: a modest jump. The toppings' view looks at the customer from little above, and a higher one (or a
    // deeper crouch, whose stretch lifts the head as much) put the face under the level-complete stars.
    const float landed = Hop(d, 0.12f, 1.0f, 0.5f, 0.1f);
    Legs(d, 0.32f, 0.0f, 0.0f);
    Legs(d, 0.55f, 30.0f, -18.0f);
    Legs(d, 0.8f, 0.0f, 0.0f);
    // The free fist goes up at take-off and pumps; the cone goes up too.
    ArmRest(d, FREE, 0.15f);
    ArmAlong(d, FREE, 0.32f, {0.5f, 0.3f, -0.5f}, 0.8f);
    ArmAlong(d, FREE, 0.55f, {0.35f, 1.0f, -0.15f}, 1.0f);
    ArmAlong(d, FREE, 0.85f, {0.4f, 0.9f, -0.2f}, 0.85f);
    ArmAlong(d, FREE, 1.05f, {0.35f, 1.0f, -0.15f}, 1.0f);
    ArmAlong(d, FREE, 1.25f, {0.4f, 0.9f, -0.2f}, 0.85f);
    ArmRest(d, FREE, 1.75f);
    HoldCone(d, 0.15f);
    HoldCone(d, 0.55f, {-0.2f, 1.6f, -0.2f});
    HoldCone(d, 1.25f, {-0.2f, 1.3f, -0.2f});
    HoldCone(d, 1.75f);
    LeanCone(d, 0.15f, 0.0f, 0.0f);
    LeanCone(d, 0.55f, 0.0f, -10.0f);
    LeanCone(d, 1.3f, 0.0f, 0.0f);
    Head(d, 0.12f, {0.0f, 0.0f, 0.0f});
    Head(d, 0.3f, {-6.0f, 0.0f, 0.0f});
    Head(d, 0.55f, {8.0f, 0.0f, 4.0f});
    Head(d, landed, {0.0f, 0.0f, 0.0f});
    // A second, smaller hop, and a wiggle: torso and head rock against each other.
    const float second = Hop(d, landed, 0.5f, 0.3f, 0.07f);
    const float wiggle = second;
    for (int i = 0; i < 4; ++i)
    {
        const float t = wiggle + 0.16f * static_cast<float>(i);
        if (t < d.Length() - 0.15f)
        {
            const float side = i % 2 == 0 ? 1.0f : -1.0f;
            Torso(d, t, {0.0f, 0.0f, 6.0f * side});
            d.Key(C::HeadZ, t, -8.0f * side);
        }
    }
    Torso(d, d.Length(), {0.0f, 0.0f, 0.0f});
    d.Key(C::HeadZ, d.Length(), 0.0f);
    HappyEyes(d, 1.95f, false);
    SetMouth(d, 2.0f, Mouth::Grin, 0.9f, 0.9f);
    Brows(d, 2.0f, 0.0f, 0.1f);
    Blink(d, 2.15f);
    return d;
}

// Three stars, the other way: a twirl on the spot with a hop, landing with a grin.
ClipDraft ThreeStarTwirl(const CustomerLook& look, const Snapshot& from)
{
    ClipDraft d(look, Character::ANIM_CUSTOMER_3STAR_02, 2.2f);
    d.StartAt(0.0f, from);
    SetMouth(d, 0.1f, Mouth::Grin, 1.0f, 1.1f);
    HappyEyes(d, 0.15f, true);
    Brows(d, 0.1f, 0.0f, 0.35f);
    const float landed = Hop(d, 0.1f, 2.2f, 0.75f, 0.12f);
    Facing(d, 0.25f, 0.0f);
    Facing(d, landed - 0.1f, 360.0f);
    ArmRest(d, FREE, 0.15f);
    ArmAlong(d, FREE, 0.45f, {1.0f, 0.25f, 0.0f}, 1.0f);
    ArmAlong(d, FREE, landed - 0.1f, {1.0f, 0.2f, 0.0f}, 1.0f);
    ArmRest(d, FREE, landed + 0.3f);
    HoldCone(d, 0.15f);
    HoldCone(d, 0.5f, {0.0f, 1.2f, 0.0f});
    HoldCone(d, landed + 0.3f);
    Legs(d, 0.3f, 0.0f, 0.0f);
    Legs(d, 0.6f, 20.0f, 20.0f);
    Legs(d, landed - 0.05f, 0.0f, 0.0f);
    HappyEyes(d, landed + 0.5f, false);
    SetMouth(d, landed + 0.55f, Mouth::Grin, 0.9f, 0.9f);
    Head(d, landed, {0.0f, 0.0f, 0.0f});
    Head(d, landed + 0.25f, {0.0f, 0.0f, -8.0f});
    Head(d, d.Length(), {0.0f, 0.0f, 0.0f});
    Blink(d, d.Length() - 0.3f);
    return d;
}

// --- [SECTION] The walk-offs -------------------------------------------------------------------------------------

// Turns towards a side and walks off out of view with the cone, in the mood of the reaction before it.
struct WalkOff
{
    const char* name;
    float length;
    float toX;
    // Before walking: a sigh (sad), a nod (content) or a hop (happy).
    enum class Start
    {
        None,
        Sigh,
        Nod,
        Hop,
    } start = Start::None;
    WalkSettings walk;
    Mouth mouth = Mouth::Smile;
    float headDown = 0.0f;
    float coneLean = 0.0f;
    bool admiring = false;
};

std::shared_ptr<AnimationClip> MakeWalkOff(const CustomerLook& look, const Snapshot& from, const WalkOff& off)
{
    ClipDraft d(look, off.name, off.length);
    d.StartAt(0.0f, from);
    float go = 0.25f;
    switch (off.start)
    {
    case WalkOff::Start::Sigh:
        SetMouth(d, 0.15f, Mouth::Oh, 0.7f, 0.6f);
        Squash(d, 0.15f, 0.04f);
        Squash(d, 0.45f, -0.04f);
        Squash(d, 0.8f, 0.06f);
        SetMouth(d, 0.7f, off.mouth);
        go = 0.9f;
        break;
    case WalkOff::Start::Nod:
        d.Key(C::HeadX, 0.1f, d.At(C::HeadX, 0.0f));
        d.Key(C::HeadX, 0.28f, -10.0f);
        d.Key(C::HeadX, 0.45f, 2.0f);
        Blink(d, 0.3f);
        go = 0.5f;
        break;
    case WalkOff::Start::Hop:
        go = Hop(d, 0.0f, 1.6f, 0.32f, 0.12f) - 0.15f;
        break;
    case WalkOff::Start::None:
        break;
    }
    const float yaw = WalkingYaw(0.0f, off.toX, 75.0f);
    Facing(d, go - 0.2f, 0.0f);
    Facing(d, go + 0.15f, yaw);
    Facing(d, off.length, yaw);
    WalkSettings walk = off.walk;
    walk.start = go;
    walk.end = off.length;
    walk.fromX = from[static_cast<size_t>(C::MoverX)];
    walk.toX = off.toX;
    walk.carryingCone = true;
    Walk(d, walk);
    SetMouth(d, go, off.mouth);
    d.Key(C::HeadX, off.length, -off.headDown);
    LeanCone(d, go, d.At(C::ConeTiltX, go), d.At(C::ConeTiltZ, go));
    LeanCone(d, go + 0.4f, 0.0f, off.coneLean);
    if (off.admiring)
    {
        Gaze(d, go + 0.2f, 0.25f * HOLD_SIDE, 0.05f);
        d.Key(C::HeadZ, go + 0.3f, -9.0f * HOLD_SIDE);
        d.Key(C::HeadZ, off.length, -9.0f * HOLD_SIDE);
        HappyEyes(d, go + 0.8f, true);
        HappyEyes(d, go + 1.3f, false);
    }
    else
    {
        Gaze(d, go + 0.2f, off.toX < 0.0f ? -0.2f : 0.2f, off.headDown > 0.0f ? -0.12f : 0.0f);
        Blink(d, go + 0.6f);
    }
    return d.Finish();
}

// --- [SECTION] The idles -----------------------------------------------------------------------------------------

// Every channel at rest: where the idles start and end, so any idle may follow a walk-in or another idle.
Snapshot RestPose(const RigGeometry& rig)
{
    Snapshot values{};
    for (size_t i = 0; i < CHANNEL_COUNT; ++i)
    {
        values[i] = RestValue(rig, static_cast<Channel>(i));
    }
    return values;
}

// An idle's draft, keyed at rest at both ends.
ClipDraft IdleDraft(const CustomerLook& look, const char* name, float length)
{
    ClipDraft d(look, name, length);
    const Snapshot rest = RestPose(look.rig);
    d.StartAt(0.0f, rest);
    d.StartAt(length, rest);
    return d;
}

// Breathing, a blink, a slow sway.
std::shared_ptr<AnimationClip> IdleBreathe(const CustomerLook& look)
{
    ClipDraft d = IdleDraft(look, Character::ANIM_CUSTOMER_IDLE_01, 3.0f);
    Squash(d, 0.0f, 0.0f);
    Squash(d, 1.2f, -0.025f);
    Squash(d, 2.4f, 0.01f);
    Squash(d, 3.0f, 0.0f);
    Torso(d, 0.0f, {0.0f, 0.0f, 0.0f});
    Torso(d, 1.4f, {1.5f, 0.0f, 2.0f});
    Torso(d, 3.0f, {0.0f, 0.0f, 0.0f});
    Head(d, 0.0f, {0.0f, 0.0f, 0.0f});
    Head(d, 1.5f, {1.0f, 0.0f, -3.0f});
    Head(d, 3.0f, {0.0f, 0.0f, 0.0f});
    Blink(d, 0.7f);
    Blink(d, 2.5f);
    return d.Finish();
}

// Looks round the parlour one way, then the other.
std::shared_ptr<AnimationClip> IdleLookAround(const CustomerLook& look)
{
    ClipDraft d = IdleDraft(look, Character::ANIM_CUSTOMER_IDLE_02, 3.2f);
    const float turns[][2] = {{0.0f, 0.0f},   {0.55f, 20.0f}, {1.1f, 20.0f},
                              {1.7f, -18.0f}, {2.3f, -18.0f}, {2.9f, 0.0f}};
    for (const auto& turn : turns)
    {
        d.Key(C::HeadY, turn[0], turn[1]);
        Gaze(d, turn[0], -turn[1] / 80.0f, turn[1] > 0.0f ? 0.08f : 0.0f);
    }
    d.Key(C::HeadY, 3.2f, 0.0f);
    d.Key(C::TorsoY, 0.0f, 0.0f);
    d.Key(C::TorsoY, 0.7f, 5.0f);
    d.Key(C::TorsoY, 1.8f, -5.0f);
    d.Key(C::TorsoY, 3.0f, 0.0f);
    Brows(d, 0.4f, 0.0f, 0.0f);
    Brows(d, 0.7f, 0.0f, 0.25f);
    Brows(d, 1.4f, 0.0f, 0.0f);
    Blink(d, 1.35f);
    Blink(d, 2.95f);
    return d.Finish();
}

// Bobs on the toes, humming.
std::shared_ptr<AnimationClip> IdleHum(const CustomerLook& look)
{
    const float length = 2.6f;
    ClipDraft d = IdleDraft(look, Character::ANIM_CUSTOMER_IDLE_03, length);
    const float bobs[] = {0.1f, 0.7f, 1.3f, 1.9f};
    for (int i = 0; i < 4; ++i)
    {
        const float t = bobs[i];
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        Lift(d, t, 0.0f);
        Squash(d, t, 0.05f);
        Lift(d, t + 0.3f, 0.3f);
        Squash(d, t + 0.3f, -0.03f);
        d.Key(C::HeadZ, t + 0.3f, 6.0f * side);
        d.Key(C::TorsoZ, t + 0.3f, -2.0f * side);
        Hair(d, t + 0.35f, 0.0f, -3.0f * side);
    }
    Lift(d, 2.5f, 0.0f);
    Squash(d, 2.5f, 0.0f);
    d.Key(C::HeadZ, 0.0f, 0.0f);
    d.Key(C::HeadZ, length, 0.0f);
    d.Key(C::TorsoZ, 0.0f, 0.0f);
    d.Key(C::TorsoZ, length, 0.0f);
    Hair(d, 0.0f, 0.0f);
    Hair(d, length, 0.0f);
    SetMouth(d, 0.0f, Mouth::Smile);
    SetMouth(d, 0.25f, Mouth::Oh, 0.6f, 0.7f);
    SetMouth(d, 0.6f, Mouth::Smile);
    SetMouth(d, 0.85f, Mouth::Oh, 0.6f, 0.8f);
    SetMouth(d, 1.2f, Mouth::Smile);
    SetMouth(d, 1.45f, Mouth::Oh, 0.6f, 0.7f);
    SetMouth(d, 2.1f, Mouth::Smile);
    HappyEyes(d, 0.2f, true);
    HappyEyes(d, 2.0f, false);
    return d.Finish();
}

// Which flavour? The free hand up to the chin, a tap, eyes up, a thoughtful tilt.
std::shared_ptr<AnimationClip> IdleThink(const CustomerLook& look)
{
    const float length = 3.0f;
    ClipDraft d = IdleDraft(look, Character::ANIM_CUSTOMER_IDLE_04, length);
    const RigGeometry& rig = look.rig;
    // Under the chin, a little in front of the face.
    const Vector3 chin = Outwards(
        FREE, {0.2f * rig.headRadius, rig.neckHeight + rig.headLift - 0.95f * rig.headRadius, -0.75f * rig.headRadius});
    ArmRest(d, FREE, 0.2f);
    ArmTo(d, FREE, 0.7f, chin);
    ArmTo(d, FREE, 1.15f, chin + Vector3(0.0f, -0.35f, 0.0f));
    ArmTo(d, FREE, 1.35f, chin);
    ArmTo(d, FREE, 1.55f, chin + Vector3(0.0f, -0.35f, 0.0f));
    ArmTo(d, FREE, 1.75f, chin);
    ArmTo(d, FREE, 2.15f, chin);
    ArmRest(d, FREE, 2.7f);
    Head(d, 0.2f, {0.0f, 0.0f, 0.0f});
    Head(d, 0.75f, {4.0f, -6.0f, 10.0f});
    Head(d, 2.2f, {4.0f, -6.0f, 10.0f});
    Head(d, 2.8f, {0.0f, 0.0f, 0.0f});
    Gaze(d, 0.3f, 0.0f, 0.0f);
    Gaze(d, 0.7f, -0.2f, 0.2f);
    Gaze(d, 2.2f, -0.2f, 0.2f);
    Gaze(d, 2.6f, 0.0f, 0.0f);
    BrowsEach(d, 0.4f, 0.0f, 0.0f);
    BrowsEach(d, 0.8f, 0.0f, 0.35f, -4.0f);
    BrowsEach(d, 2.2f, 0.0f, 0.35f, -4.0f);
    BrowsEach(d, 2.6f, 0.0f, 0.0f);
    SetMouth(d, 0.5f, Mouth::Smile, 0.55f, 0.8f);
    SetMouth(d, 2.3f, Mouth::Smile);
    Blink(d, 1.9f);
    return d.Finish();
}

// A happy wiggle with a grin: can't wait.
std::shared_ptr<AnimationClip> IdleWiggle(const CustomerLook& look)
{
    const float length = 2.2f;
    ClipDraft d = IdleDraft(look, Character::ANIM_CUSTOMER_IDLE_05, length);
    Torso(d, 0.0f, {0.0f, 0.0f, 0.0f});
    Head(d, 0.0f, {0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 6; ++i)
    {
        const float t = 0.3f + 0.22f * static_cast<float>(i);
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        Torso(d, t, {0.0f, 4.0f * side, 5.0f * side});
        d.Key(C::HeadZ, t, -7.0f * side);
        Squash(d, t, i % 2 == 0 ? 0.04f : -0.02f);
        d.Key(C::ArmRightX, t, RestValue(look.rig, C::ArmRightX) + 10.0f * side);
        d.Key(C::ArmLeftX, t, RestValue(look.rig, C::ArmLeftX) - 10.0f * side);
    }
    Torso(d, length, {0.0f, 0.0f, 0.0f});
    d.Key(C::HeadZ, length, 0.0f);
    Squash(d, length, 0.0f);
    d.Key(C::ArmRightX, length, RestValue(look.rig, C::ArmRightX));
    d.Key(C::ArmLeftX, length, RestValue(look.rig, C::ArmLeftX));
    SetMouth(d, 0.0f, Mouth::Smile);
    SetMouth(d, 0.25f, Mouth::Grin, 0.8f, 0.8f);
    SetMouth(d, 1.7f, Mouth::Smile);
    HappyEyes(d, 0.3f, true);
    HappyEyes(d, 1.6f, false);
    return d.Finish();
}

} // namespace

// --- [SECTION] CustomerClips -------------------------------------------------------------------------------------

namespace
{

// Every reaction starts from the pose the grab ends in, and every walk-off from the pose of its reaction: the
// game plays them one after another, cut without a blend.
const WalkOff WALK_OFFS[] = {
    {.name = Character::ANIM_CUSTOMER_OUTRO_SAD_01,
     .length = 3.4f,
     .toX = -OFF_STAGE_X,
     .walk = {.step = 0.44f,
              .bounce = 0.2f,
              .squash = 0.05f,
              .legSwing = 16.0f,
              .armSwing = 6.0f,
              .lean = 8.0f,
              .headDip = 3.0f},
     .mouth = Mouth::Frown,
     .headDown = 10.0f,
     .coneLean = 24.0f},
    {.name = Character::ANIM_CUSTOMER_OUTRO_SAD_02,
     .length = 3.7f,
     .toX = OFF_STAGE_X,
     .start = WalkOff::Start::Sigh,
     .walk = {.step = 0.46f,
              .bounce = 0.18f,
              .squash = 0.05f,
              .legSwing = 15.0f,
              .armSwing = 5.0f,
              .lean = 9.0f,
              .headDip = 3.0f},
     .mouth = Mouth::Frown,
     .headDown = 12.0f,
     .coneLean = 28.0f},
    {.name = Character::ANIM_CUSTOMER_OUTRO_2STAR_01,
     .length = 2.3f,
     .toX = -OFF_STAGE_X,
     .walk = {.bounce = 0.5f},
     .mouth = Mouth::Smile},
    {.name = Character::ANIM_CUSTOMER_OUTRO_2STAR_02,
     .length = 2.6f,
     .toX = OFF_STAGE_X,
     .start = WalkOff::Start::Nod,
     .walk = {.bounce = 0.5f},
     .mouth = Mouth::Smile},
    {.name = Character::ANIM_CUSTOMER_OUTRO_3STAR_01,
     .length = 2.4f,
     .toX = OFF_STAGE_X,
     .start = WalkOff::Start::Hop,
     .walk = {.step = 0.3f, .bounce = 0.65f, .squash = 0.1f, .legSwing = 30.0f, .armSwing = 32.0f, .skipping = true},
     .mouth = Mouth::Grin},
    {.name = Character::ANIM_CUSTOMER_OUTRO_3STAR_02,
     .length = 2.4f,
     .toX = -OFF_STAGE_X,
     .walk = {.bounce = 0.85f, .squash = 0.11f, .legSwing = 30.0f, .armSwing = 30.0f},
     .mouth = Mouth::Grin,
     .admiring = true},
};

} // namespace

std::vector<std::shared_ptr<AnimationClip>> CustomerClips(const CustomerLook& look)
{
    const ConeHandOver handOver = HandOver();
    const ConeGrip grip = SolveConeGrip(look);
    std::vector<std::shared_ptr<AnimationClip>> clips;

    clips.push_back(WalkIn(look, Character::ANIM_CUSTOMER_INTRO_01, -OFF_STAGE_X, 1.9f, 5.0f));
    clips.push_back(WalkIn(look, Character::ANIM_CUSTOMER_INTRO_02, OFF_STAGE_X, 2.0f, -7.0f));
    clips.push_back(SkipIn(look));
    clips.push_back(WaveIn(look));

    const ClipDraft grab = Grab(look, grip, handOver.eventTime);
    clips.push_back(grab.Finish());
    const Snapshot holding = grab.Snap(grab.Length());

    const ClipDraft one = OneStar(look, holding);
    const ClipDraft two = TwoStar(look, holding);
    const ClipDraft three = ThreeStar(look, holding);
    clips.push_back(one.Finish());
    clips.push_back(two.Finish());
    clips.push_back(three.Finish());
    clips.push_back(ThreeStarTwirl(look, holding).Finish());
    const Snapshot ends[] = {one.Snap(one.Length()), two.Snap(two.Length()), three.Snap(three.Length())};
    for (size_t i = 0; i < std::size(WALK_OFFS); ++i)
    {
        clips.push_back(MakeWalkOff(look, ends[i / 2], WALK_OFFS[i]));
    }

    clips.push_back(IdleBreathe(look));
    clips.push_back(IdleLookAround(look));
    clips.push_back(IdleHum(look));
    clips.push_back(IdleThink(look));
    clips.push_back(IdleWiggle(look));
    return clips;
}

} // namespace Content::Customers
