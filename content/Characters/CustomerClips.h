// A customer's authored motion, built in code from eased keys on its rig: the four walk-ins, the grab of the cone
// held out over the counter (with the event that puts the cone in the hand), the reactions to one, two and three
// stars, the six walk-offs that carry the cone out of view, and the idles it fidgets through while it waits. Every
// step squashes and stretches the body and swings the arms; faces change by switching mouths and eyes, tilting
// brows and turning the head.
#pragma once

#include "content/Characters/CustomerLooks.h"

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Base/Maths.h"

#include <memory>
#include <vector>

namespace Content::Customers
{

// How far to the side a customer comes from and goes to: out of the start screen's view and the toppings' view.
inline constexpr float OFF_STAGE_X = 21.0f;

// The cone as the choreography holds it out to the customer at the end of "HandConeToCustomer": its root's world
// position and heading (Euler y), and the moment in the grab at which the hand closes on it (its event).
struct ConeHandOver
{
    Engine::Vector3 heldPosition{0.0f};
    float heldYaw = 0.0f;
    float eventTime = 0.0f;
};

// Read from the scene's own clip and the game's grab delay, so that the grab follows them if they change.
ConeHandOver HandOver();

// Where a customer's left hand takes the cone, and the nodes in the hand that carry it from then on.
struct ConeGrip
{
    // The hand's middle at the event, in the world, and the torso's turn there (the customer leans in).
    Engine::Vector3 handWorld{0.0f};
    Engine::Vector3 torsoAtEvent{0.0f};
    // The turn node's heading in the hand, and the prototype cone's local position under it: at the event the
    // prototype is exactly where the cone is held, turned as it is.
    float turnYaw = 0.0f;
    Engine::Vector3 prototypeOffset{0.0f};
    // The cone's root sits this far above the cone's rim per unit the cone's stack node is lowered (a stack of
    // balls), in the hand's units: the hand holds the waffle, not the balls.
    float stackLift = 1.0f;
};

ConeGrip SolveConeGrip(const CustomerLook& look);

// Every state of a customer's animation controller, one clip each, named as Character names them.
std::vector<std::shared_ptr<Engine::AnimationClip>> CustomerClips(const CustomerLook& look);

} // namespace Content::Customers
