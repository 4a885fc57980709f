// What the solver reports after each step: one contact per particle and solid that touch or nearly touch, and
// the particle-to-actor table's answer (which emitter a solver particle belongs to, and its index there).
#pragma once

#include "Engine/Base/Maths.h"

namespace Engine::Fluid
{

class FluidEmitter;

struct FluidContact
{
    // Separation between the particle's surface and the solid's surface: negative when it presses in.
    float distance = 0.0f;
    // The solver particle index (valid until the next step).
    int particle = -1;
    // The collider's id in the physics layer's collider registry.
    int other = -1;
    // The solid's outward surface normal at the contact, and the closest point on its surface.
    Vector3 normal{0.0f};
    Vector3 point{0.0f};
};

struct ParticleActor
{
    // The emitter that owns the particle; none for an index that is not a live particle.
    FluidEmitter* emitter = nullptr;
    // The particle's index within that emitter (into its remaining-life array).
    int indexInActor = -1;
};

} // namespace Engine::Fluid
