/*
 * Turns the rig's channels and hand targets into the numbers that clips are made of. Info tells
 * which node and property a channel drives, and RestValue gives its value in the rest pose,
 * solving the arms with the same ArmAnglesFor that a reach uses. Reach measures a point in the
 * torso's space from Shoulder and splits it into angles and a stretch, while TorsoToWorld gives
 * the matrix from that space to the world. Angles are in degrees, and nothing but Info's fixed
 * table is kept between calls.
 */
#include "content/Characters/CustomerRig.h"

#include "Engine/Base/Assert.h"

#include <cmath>

namespace Content::Customers
{

using namespace Engine;

// The reference points into a static table, so it stays valid after the call. A slot is found by
// the enum's value, so the order of the set calls does not matter.
const ChannelInfo& Info(Channel channel)
{
    static const std::array<ChannelInfo, CHANNEL_COUNT> infos = []
    {
        std::array<ChannelInfo, CHANNEL_COUNT> table{};
        // A paired node shares the channel with the first one: a single Blink value serves both
        // eyes, which therefore cannot close separately.
        const auto set = [&](Channel c, const char* path, const char* property, const char* paired = nullptr,
                             bool switched = false) {
            table[static_cast<size_t>(c)] = {
                .path = path, .pairedPath = paired, .property = property, .switched = switched};
        };
        set(Channel::MoverX, Paths::MOVER, "position.x");
        set(Channel::MoverY, Paths::MOVER, "position.y");
        set(Channel::MoverZ, Paths::MOVER, "position.z");
        set(Channel::MoverYaw, Paths::MOVER, "rotation.y");
        set(Channel::BodyScaleX, Paths::BODY, "scale.x");
        set(Channel::BodyScaleY, Paths::BODY, "scale.y");
        set(Channel::BodyScaleZ, Paths::BODY, "scale.z");
        set(Channel::LegLeft, Paths::LEG_LEFT, "rotation.x");
        set(Channel::LegRight, Paths::LEG_RIGHT, "rotation.x");
        set(Channel::TorsoX, Paths::TORSO, "rotation.x");
        set(Channel::TorsoY, Paths::TORSO, "rotation.y");
        set(Channel::TorsoZ, Paths::TORSO, "rotation.z");
        set(Channel::ArmLeftX, Paths::ARM_LEFT, "rotation.x");
        set(Channel::ArmLeftZ, Paths::ARM_LEFT, "rotation.z");
        set(Channel::ArmLeftStretch, Paths::LIMB_LEFT, "scale.y");
        set(Channel::ArmRightX, Paths::ARM_RIGHT, "rotation.x");
        set(Channel::ArmRightZ, Paths::ARM_RIGHT, "rotation.z");
        set(Channel::ArmRightStretch, Paths::LIMB_RIGHT, "scale.y");
        set(Channel::ConeSwivel, Paths::CONE_CONTAINER, "rotation.z");
        set(Channel::ConeLevel, Paths::CONE_LEVEL, "rotation.x");
        set(Channel::ConeSteadyX, Paths::CONE_STEADY, "rotation.x");
        set(Channel::ConeSteadyY, Paths::CONE_STEADY, "rotation.y");
        set(Channel::ConeSteadyZ, Paths::CONE_STEADY, "rotation.z");
        set(Channel::ConeSteadyScaleX, Paths::CONE_STEADY, "scale.x");
        set(Channel::ConeSteadyScaleY, Paths::CONE_STEADY, "scale.y");
        set(Channel::ConeSteadyScaleZ, Paths::CONE_STEADY, "scale.z");
        set(Channel::ConeTiltX, nullptr, nullptr);
        set(Channel::ConeTiltZ, nullptr, nullptr);
        set(Channel::HeadX, Paths::HEAD, "rotation.x");
        set(Channel::HeadY, Paths::HEAD, "rotation.y");
        set(Channel::HeadZ, Paths::HEAD, "rotation.z");
        set(Channel::HairX, Paths::HAIR, "rotation.x");
        set(Channel::HairZ, Paths::HAIR, "rotation.z");
        set(Channel::GazeX, Paths::EYES, "position.x");
        set(Channel::GazeY, Paths::EYES, "position.y");
        set(Channel::Blink, Paths::EYE_LEFT, "scale.y", Paths::EYE_RIGHT);
        set(Channel::EyesOpen, Paths::EYE_LEFT_OPEN, "active", Paths::EYE_RIGHT_OPEN, true);
        set(Channel::EyesHappy, Paths::EYE_LEFT_HAPPY, "active", Paths::EYE_RIGHT_HAPPY, true);
        set(Channel::BrowLeftTilt, Paths::BROW_LEFT, "rotation.z");
        set(Channel::BrowLeftLift, Paths::BROW_LEFT_LIFT, "position.y");
        set(Channel::BrowRightTilt, Paths::BROW_RIGHT, "rotation.z");
        set(Channel::BrowRightLift, Paths::BROW_RIGHT_LIFT, "position.y");
        set(Channel::MouthWidth, Paths::MOUTH, "scale.x");
        set(Channel::MouthHeight, Paths::MOUTH, "scale.y");
        set(Channel::MouthSmile, Paths::MOUTH_SMILE, "active", nullptr, true);
        set(Channel::MouthGrin, Paths::MOUTH_GRIN, "active", nullptr, true);
        set(Channel::MouthFrown, Paths::MOUTH_FROWN, "active", nullptr, true);
        set(Channel::MouthOh, Paths::MOUTH_OH, "active", nullptr, true);
        return table;
    }();
    const size_t index = static_cast<size_t>(channel);
    // COUNT itself casts to CHANNEL_COUNT, one past the last slot, so it is refused here too.
    SCOOPS_ASSERT(index < CHANNEL_COUNT, "not a channel of the customer rig");
    return infos[index];
}

namespace
{

// The arms hang a little out from the body and a touch forward, so they clear the round torso.
Vector3 RestArmDirection(bool left)
{
    // Normalised, the left arm's direction is about (0.25, -0.97, -0.04), which ArmAnglesFor turns
    // into x of about 2.3 and z of about 14.6 degrees. The right arm gets the same x and the
    // opposite z.
    return glm::normalize(Vector3(left ? 0.26f : -0.26f, -1.0f, -0.04f));
}

} // namespace

float RestValue(const RigGeometry& /*rig*/, Channel channel)
{
    switch (channel)
    {
    case Channel::BodyScaleX:
    case Channel::BodyScaleY:
    case Channel::BodyScaleZ:
    case Channel::ConeSteadyScaleX:
    case Channel::ConeSteadyScaleY:
    case Channel::ConeSteadyScaleZ:
    case Channel::ArmLeftStretch:
    case Channel::ArmRightStretch:
    case Channel::Blink:
    // The open eyes and the smile are the flags that rest at 1. The happy eyes and the other three
    // mouths fall to the default of 0, so the rest pose shows one kind of eye and one mouth.
    case Channel::EyesOpen:
    case Channel::MouthWidth:
    case Channel::MouthHeight:
    case Channel::MouthSmile:
        return 1.0f;
    case Channel::ArmLeftX:
        return ArmAnglesFor(RestArmDirection(true)).x;
    case Channel::ArmLeftZ:
        return ArmAnglesFor(RestArmDirection(true)).z;
    case Channel::ArmRightX:
        return ArmAnglesFor(RestArmDirection(false)).x;
    case Channel::ArmRightZ:
        return ArmAnglesFor(RestArmDirection(false)).z;
    default:
        return 0.0f;
    }
}

// The result includes -180 but not 180: 190 gives -170, and 180 gives -180.
float WrapDegrees(float angle)
{
    float wrapped = std::fmod(angle + 180.0f, 360.0f);
    // fmod keeps the sign of its first argument. For -190 it gives -10, which becomes 350 here and
    // 170 on return.
    if (wrapped < 0.0f)
    {
        wrapped += 360.0f;
    }
    return wrapped - 180.0f;
}

// For -170 near 175 the difference of -345 wraps to 15, so the result is 190: the same heading,
// reached by a short turn.
float Unwrap(float angle, float near)
{
    return near + WrapDegrees(angle - near);
}

// The direction may have any length except zero, which cannot be normalised.
ArmAngles ArmAnglesFor(const Vector3& direction, const ArmAngles& near)
{
    // Euler(x, 0, z) turns z first, then x: straight down (0, -1, 0) goes to
    // (sin z, -cos z cos x, -cos z sin x). Two turns reach every direction: (x, z) and (x + 180, 180 - z).
    const Vector3 d = glm::normalize(direction);
    // Rounding can leave a unit vector's x just past 1, where asin has no answer, hence the clamp.
    const float z = std::asin(Maths::Clamp(d.x, -1.0f, 1.0f)) * Maths::RAD_TO_DEG;
    // asin keeps z within -90..90, so c is not negative beyond rounding, and dividing by it leaves
    // the signs that atan2 needs to pick the right quadrant.
    const float c = std::cos(z * Maths::DEG_TO_RAD);
    // Straight out to a side: any x will do, so keep the one the arm already has.
    const float x = c < 1e-4f ? near.x : std::atan2(-d.z / c, -d.y / c) * Maths::RAD_TO_DEG;
    const ArmAngles first{Unwrap(x, near.x), Unwrap(z, near.z)};
    // The other solution matters for raised arms. For straight up with near at (0, 170), the first
    // is (-180, 0), 350 degrees away in all, while this one is (0, 180), only 10 away.
    const ArmAngles second{Unwrap(x + 180.0f, near.x), Unwrap(180.0f - z, near.z)};
    const auto distance = [&](const ArmAngles& a) { return std::abs(a.x - near.x) + std::abs(a.z - near.z); };
    // On a tie the first solution wins, so equal inputs give equal angles.
    return distance(first) <= distance(second) ? first : second;
}

Vector3 Shoulder(const RigGeometry& rig, bool left)
{
    return left ? rig.shoulder : Vector3(-rig.shoulder.x, rig.shoulder.y, rig.shoulder.z);
}

// The rightmost matrix acts first: the torso's turn and hip height, then the squash, the mover and
// the spot. The squash comes after the hip height so that it works from the feet: at a y scale of
// 0.9 the hip drops from 8.4 to 7.56.
Matrix4 TorsoToWorld(const RigGeometry& rig, const TorsoPose& pose)
{
    return Maths::TRS(rig.spot, Maths::Identity(), Vector3(1.0f)) *
           Maths::TRS(pose.mover, Maths::Euler(0.0f, pose.moverYaw, 0.0f), Vector3(1.0f)) *
           Maths::TRS(Vector3(0.0f), Maths::Identity(), pose.bodyScale) *
           Maths::TRS({0.0f, rig.hipHeight, 0.0f}, Maths::Euler(pose.torso), Vector3(1.0f));
}

ArmReach Reach(const RigGeometry& rig, bool left, const Vector3& inTorso, const ArmAngles& near)
{
    const Vector3 reach = inTorso - Shoulder(rig, left);
    const float length = glm::length(reach);
    // Dividing by a length near zero would give no usable direction.
    SCOOPS_ASSERT(length > 1e-4f, "a hand's target is on its shoulder");
    // The stretch is a ratio to the built arm: a target 6 units from the shoulder gives 6 / 4.8 =
    // 1.25. It is not limited, so a far target gives a long arm.
    return {ArmAnglesFor(reach / length, near), length / rig.armLength};
}

} // namespace Content::Customers
