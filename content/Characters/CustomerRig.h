// The customers' rig: the nodes the clips move (their paths under a customer's root, and the one property of each
// that a channel drives), the body measures that a model is built to and its clips are authored against, and the
// arm's kinematics that put the hand on the cone held out over the counter and keep the cone upright in the hand.
#pragma once

#include "Engine/Base/Maths.h"

#include <array>
#include <cstddef>

namespace Content::Customers
{

// The animated nodes, as paths from a customer's root. "Left" and "right" are the customer's own: facing the
// player, the customer's left hand is on the player's right, at world +x. The left hand takes the cone and holds
// it up on that side, where the toppings' view (which looks past the cone to the customer's right) still sees it.
namespace Paths
{
inline constexpr const char* MOVER = "Mover";
inline constexpr const char* BODY = "Mover/Body";
inline constexpr const char* LEG_LEFT = "Mover/Body/LegL";
inline constexpr const char* LEG_RIGHT = "Mover/Body/LegR";
inline constexpr const char* TORSO = "Mover/Body/Torso";
inline constexpr const char* ARM_LEFT = "Mover/Body/Torso/ArmL";
inline constexpr const char* LIMB_LEFT = "Mover/Body/Torso/ArmL/Limb";
inline constexpr const char* HAND_LEFT = "Mover/Body/Torso/ArmL/Hand";
// The cone's nodes in the hand: the container swivels and levels against the arm's two turns, steadies against
// the torso's, and the turn under it gives the cone the heading it had when it was held out, so that whatever the
// arm does the cone stays upright (leaning only as the clips lean it).
inline constexpr const char* CONE_CONTAINER = "Mover/Body/Torso/ArmL/Hand/ConeContainer";
inline constexpr const char* CONE_LEVEL = "Mover/Body/Torso/ArmL/Hand/ConeContainer/Level";
inline constexpr const char* CONE_STEADY = "Mover/Body/Torso/ArmL/Hand/ConeContainer/Level/Steady";
inline constexpr const char* CONE_TURN = "Mover/Body/Torso/ArmL/Hand/ConeContainer/Level/Steady/Turn";
inline constexpr const char* PROTOTYPE_CONE =
    "Mover/Body/Torso/ArmL/Hand/ConeContainer/Level/Steady/Turn/PrototypeCone";
inline constexpr const char* ARM_RIGHT = "Mover/Body/Torso/ArmR";
inline constexpr const char* LIMB_RIGHT = "Mover/Body/Torso/ArmR/Limb";
inline constexpr const char* HAND_RIGHT = "Mover/Body/Torso/ArmR/Hand";
// The hand that takes the cone.
inline constexpr const char* CONE_HAND = HAND_LEFT;
inline constexpr const char* HEAD = "Mover/Body/Torso/Head";
inline constexpr const char* HAIR = "Mover/Body/Torso/Head/Hair";
inline constexpr const char* EYES = "Mover/Body/Torso/Head/Eyes";
inline constexpr const char* EYE_LEFT = "Mover/Body/Torso/Head/Eyes/EyeL";
inline constexpr const char* EYE_RIGHT = "Mover/Body/Torso/Head/Eyes/EyeR";
inline constexpr const char* EYE_LEFT_OPEN = "Mover/Body/Torso/Head/Eyes/EyeL/Open";
inline constexpr const char* EYE_RIGHT_OPEN = "Mover/Body/Torso/Head/Eyes/EyeR/Open";
inline constexpr const char* EYE_LEFT_HAPPY = "Mover/Body/Torso/Head/Eyes/EyeL/Happy";
inline constexpr const char* EYE_RIGHT_HAPPY = "Mover/Body/Torso/Head/Eyes/EyeR/Happy";
inline constexpr const char* BROW_LEFT = "Mover/Body/Torso/Head/BrowL";
inline constexpr const char* BROW_RIGHT = "Mover/Body/Torso/Head/BrowR";
inline constexpr const char* BROW_LEFT_LIFT = "Mover/Body/Torso/Head/BrowL/Lift";
inline constexpr const char* BROW_RIGHT_LIFT = "Mover/Body/Torso/Head/BrowR/Lift";
inline constexpr const char* MOUTH = "Mover/Body/Torso/Head/Mouth";
inline constexpr const char* MOUTH_SMILE = "Mover/Body/Torso/Head/Mouth/Smile";
inline constexpr const char* MOUTH_GRIN = "Mover/Body/Torso/Head/Mouth/Grin";
inline constexpr const char* MOUTH_FROWN = "Mover/Body/Torso/Head/Mouth/Frown";
inline constexpr const char* MOUTH_OH = "Mover/Body/Torso/Head/Mouth/Oh";
inline constexpr const char* CHEEKS = "Mover/Body/Torso/Head/Cheeks";
} // namespace Paths

// One animated value of the rig. Every clip drives all of them (those it does not move, at their rest value), so
// that cutting from any state to another never leaves a value behind from the state before.
enum class Channel
{
    // Where the customer is: an offset from its spot at the counter, and which way it faces (0: the player).
    MoverX,
    MoverY,
    MoverZ,
    MoverYaw,
    // Squash and stretch, about the feet.
    BodyScaleX,
    BodyScaleY,
    BodyScaleZ,
    LegLeft,
    LegRight,
    TorsoX,
    TorsoY,
    TorsoZ,
    // The arms: Euler x and z at the shoulder, and how far the rubber arm reaches (1: its built length).
    ArmLeftX,
    ArmLeftZ,
    ArmLeftStretch,
    ArmRightX,
    ArmRightZ,
    ArmRightStretch,
    // The cone's nodes in the left hand. Clips never key these: they are worked out from the arm and the torso
    // (and the lean below) when a clip is finished.
    ConeSwivel,
    ConeLevel,
    ConeSteadyX,
    ConeSteadyY,
    ConeSteadyZ,
    // The steady node also undoes the body's squash, so the cone keeps its place in the hand when the body squashes.
    ConeSteadyScaleX,
    ConeSteadyScaleY,
    ConeSteadyScaleZ,
    // Authoring only, never a curve: how far the held cone leans (Euler x and z, in the customer's own axes).
    ConeTiltX,
    ConeTiltZ,
    HeadX,
    HeadY,
    HeadZ,
    HairX,
    HairZ,
    // Where the eyes look (an offset on the face) and how open they are (1 open, 0 shut).
    GazeX,
    GazeY,
    Blink,
    // The open eyes, or the arcs of eyes shut in delight: one of the two shows at any time.
    EyesOpen,
    EyesHappy,
    BrowLeftTilt,
    BrowLeftLift,
    BrowRightTilt,
    BrowRightLift,
    MouthWidth,
    MouthHeight,
    // Which mouth shows: exactly one of these is above 0.5 at any time.
    MouthSmile,
    MouthGrin,
    MouthFrown,
    MouthOh,
    CheeksScale,
    COUNT,
};

inline constexpr std::size_t CHANNEL_COUNT = static_cast<std::size_t>(Channel::COUNT);

// The body's measures, in world units. The model is built to them and the clips are authored against them.
struct RigGeometry
{
    // The customer's root in the world: its place behind the counter, facing the player (-z). A little to the
    // player's right of the middle: the toppings' view looks past the cone to there, and the start screen's view
    // still has the customer in its middle.
    Engine::Vector3 spot{1.5f, 0.0f, 20.0f};
    // The torso's and legs' pivot above the feet. Short legs: they are behind the counter anyway, and the head
    // must stay low enough for the toppings' view, which looks down at the cone.
    float hipHeight = 8.4f;
    float legSpacing = 1.4f;
    float legRadius = 1.05f;
    // The torso: an egg round the hip pivot's vertical, its centre this high above the pivot.
    Engine::Vector3 torsoRadii{3.3f, 4.7f, 2.8f};
    float torsoCentre = 3.7f;
    // The left shoulder from the hip pivot; the right one mirrors it in x.
    Engine::Vector3 shoulder{2.9f, 7.4f, 0.0f};
    // Shoulder to the middle of the hand, when the arm is not stretched.
    float armLength = 4.8f;
    float armRadius = 0.72f;
    float handRadius = 0.9f;
    // The head's pivot (the neck) above the hip pivot, and its centre above the neck.
    float neckHeight = 9.4f;
    float headRadius = 3.5f;
    float headLift = 3.0f;
};

struct ChannelInfo
{
    // The node it moves (none for the channels that only serve authoring), and a second one that moves with it
    // (both eyes), or none.
    const char* path = nullptr;
    const char* pairedPath = nullptr;
    const char* property = nullptr;
    // Switched (step curves) rather than moved: the active flags.
    bool switched = false;
};

const ChannelInfo& Info(Channel channel);
// The value of a channel in the rest pose: standing at the counter, arms hanging a little out, smiling.
float RestValue(const RigGeometry& rig, Channel channel);

// An arm's Euler angles at the shoulder (degrees; y is always 0).
struct ArmAngles
{
    float x = 0.0f;
    float z = 0.0f;
};

// The angles that turn an arm hanging straight down into `direction` (the torso's space). `near` picks, of the
// equal turns, the one closest to it, so that a run of keys never spins the arm round the long way.
ArmAngles ArmAnglesFor(const Engine::Vector3& direction, const ArmAngles& near = {});

// The arm that takes the cone.
inline constexpr bool CONE_ARM_LEFT = true;

// The values on the way from the customer's root to its torso.
struct TorsoPose
{
    Engine::Vector3 mover{0.0f};
    float moverYaw = 0.0f;
    Engine::Vector3 bodyScale{1.0f};
    Engine::Vector3 torso{0.0f};
};

// A shoulder from the hip pivot: the left one (world +x when facing the player) or the right one.
Engine::Vector3 Shoulder(const RigGeometry& rig, bool left);
// The torso's space to the world.
Engine::Matrix4 TorsoToWorld(const RigGeometry& rig, const TorsoPose& pose);

// The arm's angles and stretch that put a hand's middle on `inTorso` (a point in the torso's space).
struct ArmReach
{
    ArmAngles angles;
    float stretch = 1.0f;
};
ArmReach Reach(const RigGeometry& rig, bool left, const Engine::Vector3& inTorso, const ArmAngles& near = {});

// Euler degrees in -180..180, and `angle` moved by whole turns to lie within half a turn of `near`.
float WrapDegrees(float angle);
float Unwrap(float angle, float near);

} // namespace Content::Customers
