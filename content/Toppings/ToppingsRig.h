// The toppings as the editor would set them up: the bottle rig on the cone template (the four sauce bottles and the
// shaker on one swinging, tilting node with the "BottleIn" and "BottleOut" clips, a fluid emitter per sauce at the
// nozzle with its particle renderer, the cone's sprinkle spawner and the toppings controller that drives them), the
// pieces the toppings place (three sprinkle shapes and the cherry, registered at their resource paths), and the
// parlour's part in it: the kill colliders under the counter top where sauce and pieces that miss the cone go, the
// fluid manager that removes that sauce, and the solver's settings for sauce at the parlour's scale.
#pragma once

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Base/Maths.h"

#include <memory>
#include <vector>

namespace Engine
{
class Scene;
class SceneObject;
} // namespace Engine

class ToppingsController;

namespace Content::Toppings
{

inline constexpr const char* SPRINKLE_ROD_PATH = "Prefabs/Sprinkles/SprinkleRod";
inline constexpr const char* SPRINKLE_BALL_PATH = "Prefabs/Sprinkles/SprinkleBall";
inline constexpr const char* SPRINKLE_STAR_PATH = "Prefabs/Sprinkles/SprinkleStar";
inline constexpr const char* CHERRY_PATH = "Prefabs/Sprinkles/Cherry";

// Where the rig stands, in the cone's own frame: the cone template's root, which sits on the cone stand (the rim of
// the cone's mouth before any ball is placed). The stack is lowered by a ball for every ball placed, so the top
// ball always ends up with its centre at the drop height, just above the origin, whatever the number of balls.
namespace RigLayout
{
// The top ball's centre for a ball of the usual size (about 2), and the top of it.
inline const Engine::Vector3 TOP_BALL_CENTRE{0.0f, 0.45f, 0.0f};
inline constexpr float TOP_BALL_RADIUS = 1.02f;
// The nozzle's tip while pouring: a ball's radius above the ball's top and a little to the right, so that the
// stream, leaving the tilted nozzle down and to the left at the emission speed, falls onto the very top.
inline const Engine::Vector3 POUR_POINT{0.3f, 2.45f, 0.0f};
// The tilt while pouring, about the camera's line of sight (z): nozzle down and to the left, the body up to the
// right, clear of the ball.
inline constexpr float POUR_TILT = 148.0f;
// Where the bottles wait, out of the toppings camera's view to the upper right, nearly upright.
inline const Engine::Vector3 AWAY_POINT{5.2f, 5.6f, -0.6f};
inline constexpr float AWAY_TILT = 22.0f;
// Seconds of the swings. Tuned: in shorter than half a second the bottle reads as snapping into place; much longer
// and the player waits for the sauce they asked for.
inline constexpr float BOTTLE_IN_SECONDS = 0.5f;
inline constexpr float BOTTLE_OUT_SECONDS = 0.42f;
// The sprinkles come out just under the shaker's lid.
inline const Engine::Vector3 SPRINKLE_OFFSET{0.08f, 1.75f, 0.0f};
// The nozzle's stream: a little wider than the nozzle's opening looks, so that two seconds of pouring cap the top
// ball.
inline constexpr float NOZZLE_RADIUS = 0.1f;
inline constexpr int MAX_PARTICLES_PER_SAUCE = 2500;
} // namespace RigLayout

// Registers the sprinkle rod, ball and star and the cherry at their resource paths (each call replaces them).
void RegisterPieceTemplates();

// Builds the rig under a cone template's root and returns its controller; the cone's Cone points at it. The rig's
// controller finds the camera rig (for the sauces' renderers) when the cone starts.
ToppingsController& BuildToppingsRig(Engine::SceneObject& coneRoot);

// The bottle rig's clips: "BottleIn" swings a bottle from out of view to pouring over the top ball, "BottleOut" takes
// it away again from wherever it is (its tilt stays as it was, so a release during the swing in never jumps).
std::vector<std::shared_ptr<Engine::AnimationClip>> BottleClips();

// The parlour's part: kill colliders just under the counter top and under the floor, the fluid manager, and the
// fluid solver's settings for sauce at the size of the parlour's balls.
void BuildToppingsStage(Engine::Scene& scene, Engine::SceneObject& scenery);

} // namespace Content::Toppings
