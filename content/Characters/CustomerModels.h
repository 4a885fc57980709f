// A customer's model, built from primitives and lit materials to its look and on its rig: chunky legs and shoes, a
// round body in its clothes, rubber arms with round hands, a big round head with big glossy eyes (and the arcs of
// eyes shut in delight), brows, blushing cheeks, four mouths (smile, grin, frown, "oh") and its own hair and
// extras. The animated nodes sit at the paths the clips drive (CustomerRig.h).
#pragma once

#include "content/Characters/CustomerClips.h"
#include "content/Characters/CustomerLooks.h"

namespace Engine
{
class SceneObject;
class Transform;
} // namespace Engine

namespace Content::Customers
{

// The nodes the customer's Character is given: the cone container in the hand and the track point under it.
struct CustomerNodes
{
    Engine::Transform* coneContainer = nullptr;
    Engine::Transform* prototypeCone = nullptr;
};

// Builds the model under `root`, the customer's root object (placed at the rig's spot by the caller).
CustomerNodes BuildCustomerModel(Engine::SceneObject& root, const CustomerLook& look, const ConeGrip& grip);

} // namespace Content::Customers
