// The parlour's authored motion, built in code from eased curves: the scene choreography's clips (the scoop
// carrying the ball to the cone and back, the turn to the toppings, the hand-over), the camera rig's moves, the
// scoop going down into the ice cream and up again, the fog's fades, and the reference picture's states with its
// instruction text. Motion eases in and out; only the drop itself is sudden.
#pragma once

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Base/Maths.h"

#include <memory>
#include <vector>

namespace Content::SceneClips
{

// A pose of the camera rig: its local position and Euler rotation.
struct RigPose
{
    Engine::Vector3 position{0.0f};
    Engine::Vector3 rotation{0.0f};
};

// The rig's poses: pulled back over the counter for the start screen, looking down at the tub, zoomed in on a
// cut, and turned to the cone for the toppings.
RigPose StartScreenPose();
RigPose LookingDownPose();
RigPose ZoomedInPose();
RigPose ToppingsPose();

// When in "PlaceScoop" the ball leaves the scoop, and the clip's whole length.
inline constexpr float PLACE_SCOOP_DROP_TIME = 0.8f;
inline constexpr float PLACE_SCOOP_LENGTH = 1.35f;

// The scene animator's clips: "PlaceScoop", "ResetScoopAndCone", "AfterLastBallHasBeenPlaced",
// "HandConeToCustomer", "StartScreen" and "Null".
std::vector<std::shared_ptr<Engine::AnimationClip>> SceneAnimatorClips();
// The rig's: "LookDownAtIceCream", "MoveIn", "MoveOut", "InToToppings", "PullBackForStartScreen".
std::vector<std::shared_ptr<Engine::AnimationClip>> CameraRigClips();
// The scoop model's "MoveDown" and "MoveUp".
std::vector<std::shared_ptr<Engine::AnimationClip>> ScoopClips();
// The fog's "FadeIn" and "FadeOut".
std::vector<std::shared_ptr<Engine::AnimationClip>> FogClips();
// The reference picture panel's "ShowReferenceImage", "ScaleDownFromIntro", "Outro", "ScaleUpToView" and
// "ScaleUDownFromView", for a panel whose small place and big place are these anchored positions.
std::vector<std::shared_ptr<Engine::AnimationClip>> ReferenceImageClips(Engine::Vector2 smallPosition,
                                                                        Engine::Vector2 bigPosition, float bigScale);
// The instruction text's "ZoomUI" and "CollapseUI".
std::vector<std::shared_ptr<Engine::AnimationClip>> InstructionTextClips();

// The fog's opacity once faded in.
inline constexpr float FOG_ALPHA = 0.55f;

} // namespace Content::SceneClips
