// Where everything stands in the parlour, and the editor values that make scooping feel right. World units, y up;
// the player stands behind the counter at -z and looks towards +z, where the customer comes to the counter. The
// tub stands on the counter in the middle, the cone waits in its holder beyond the tub to the right, so the player
// sees the ball dropped onto it without the camera moving.
#pragma once

#include "Engine/Base/Maths.h"
#include "Game/Scene/SceneAnimator.h"

namespace Content::ParlourLayout
{

// --- The room ---------------------------------------------------------------------------------------------------

inline constexpr float FLOOR_Y = 0.0f;
// Below the deepest dent a ball can press into the tub's surface (0.4 ball sizes; a ball dragged across the whole
// tub reaches size 4), so a channel is never cut down into the counter.
inline constexpr float COUNTER_TOP_Y = 13.6f;
// The counter runs across the room; its serving edge (towards the customer) is at this z.
inline constexpr float COUNTER_FRONT_Z = 15.0f;
inline constexpr float COUNTER_BACK_Z = -12.0f;
inline constexpr float COUNTER_HALF_WIDTH = 22.0f;
inline constexpr float BACK_WALL_Z = 44.0f;
inline constexpr float SIDE_WALL_X = 30.0f;
inline constexpr float AWNING_Y = 36.0f;

// --- The tub ----------------------------------------------------------------------------------------------------

// The centre of the surface (UV 0.5, 0.5): the surface parent's world position. The surface's size and grid are
// the scooping settings' (Content::Scooping::ScoopingSettings): 14 x 14 units.
inline const Engine::Vector3 TUB_SURFACE_CENTRE{0.0f, 16.0f, 0.0f};
inline constexpr float TUB_HALF_SIZE = 7.0f;
inline constexpr float TUB_WALL = 0.7f;

// --- The scoop --------------------------------------------------------------------------------------------------

// The movement node slides at this height, a touch above the untouched surface, so the reticule ring that is
// placed at the node never fights the surface for depth.
inline constexpr float SCOOP_NODE_LIFT = 0.06f;
inline const Engine::Vector3 SCOOP_HOME = TUB_SURFACE_CENTRE + Engine::Vector3(0.0f, SCOOP_NODE_LIFT, 0.0f);
// The ball's object sits on the movement node; its meshes sit 0.1 ball sizes above it (the scooping settings).
// At the drop the ball is about size 2, so its centre is 0.2 above the node.
inline constexpr float TYPICAL_BALL_CENTRE_ABOVE_NODE = 0.2f;
// The scoop model's pose over the node while it is up, and when it has gone down into the ice cream.
inline constexpr float SCOOP_UP_HEIGHT = 1.5f;
inline constexpr float SCOOP_UP_TILT = -14.0f;
inline constexpr float SCOOP_DOWN_HEIGHT = 0.05f;
inline constexpr float SCOOP_DOWN_TILT = 6.0f;

// --- The cone ---------------------------------------------------------------------------------------------------

// The cone stand's node: the rim of the cone's mouth, where the first ball sits.
inline const Engine::Vector3 CONE_STAND{3.5f, 20.55f, 10.5f};
inline constexpr float CONE_RADIUS = 1.05f;
inline constexpr float CONE_HEIGHT = 4.2f;
// The stack is lowered this much per placed ball (ConeParent): a ball of size ~2 overlaps the one beneath by a
// quarter, which reads as a stack rather than a tower of beads.
inline constexpr float CONE_BALL_STEP = 1.5f;
// The holder on the counter that the cone stands in.
inline constexpr float CONE_HOLDER_TOP_Y = 17.2f;
inline constexpr float CONE_HOLDER_RADIUS = 1.35f;

// --- The choreography -------------------------------------------------------------------------------------------

// At the drop the scoop is at SceneAnimator::DROP_POSITION + this offset, turned by DROP_ROTATION; its ball is then
// straight above it (the turn is about the vertical), its centre 0.45 above the cone's rim for a ball of size 2.
// The offset keeps y at 0, so that the clips' heights are world heights.
inline const Engine::Vector3 WHOLE_SYSTEM_OFFSET =
    Engine::Vector3(CONE_STAND.x, 0.0f, CONE_STAND.z) -
    Engine::Vector3(SceneAnimator::DROP_POSITION.x, 0.0f, SceneAnimator::DROP_POSITION.z);
// The ball's centre above the rim at the drop: CONE_STAND.y is chosen so that DROP_POSITION.y +
// TYPICAL_BALL_CENTRE_ABOVE_NODE = CONE_STAND.y + BALL_ABOVE_RIM (20.8 + 0.2 = 20.55 + 0.45).
inline constexpr float BALL_ABOVE_RIM = 0.45f;
// The choreography's own space is the world less the offset: where the clips put the scoop and the cone.
inline Engine::Vector3 InClipSpace(const Engine::Vector3& world)
{
    return world - WHOLE_SYSTEM_OFFSET;
}

// --- Feel: the scoop controller ---------------------------------------------------------------------------------

// Tuned: a finger crossing the phone's width carries the scoop across the whole tub (14 units), so small hands
// reach every corner without lifting the finger; 100 (the default) made the scoop shoot off at a nudge.
inline constexpr float SCOOP_SENSITIVITY = 15.0f;
// Tuned: 9 units/s crosses the tub in about 1.3 s at full tilt; faster and the curl had no time to read as a curl.
inline constexpr float SCOOP_MAX_SPEED = 9.0f;
// Tuned: reaches full speed in a quarter of a second, so the scoop follows the finger closely but never jerks.
inline constexpr float SCOOP_MAX_ACCELERATION = 36.0f;
// Tuned: a third of a second of holding before the scoop goes down: long enough that a tap to look at the
// picture never cuts, short enough not to feel like waiting.
inline constexpr float SCOOP_HOLD_SECONDS = 0.32f;

// --- Feel: the camera -------------------------------------------------------------------------------------------

// The rig's heights (its own local y) when looking down at the tub and when zoomed in on a cut. From 49 up the
// whole tub fits the portrait frame's width with a margin, and the cone stands above it.
inline constexpr float RIG_LOOKING_DOWN_HEIGHT = 49.0f;
inline constexpr float RIG_ZOOMED_IN_HEIGHT = 45.5f;
// The camera's vertical field of view, in degrees.
inline constexpr float CAMERA_FIELD_OF_VIEW = 40.0f;
// Tuned: the camera follows a fifth of the scoop's travel when looking down (the whole tub is in view anyway)
// and a third when zoomed in, where a cut near the tub's side would otherwise slide off the frame's edge; more
// than that and the tub swims under the finger.
inline constexpr float PAN_FACTOR_LOOKING_DOWN = 0.2f;
inline constexpr float PAN_FACTOR_ZOOMED_IN = 0.33f;

} // namespace Content::ParlourLayout
