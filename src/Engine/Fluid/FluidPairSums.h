// The neighbour sums of the fluid solver's pair loops: for each particle of a chunk, one sum over its neighbour
// list, four neighbours a round with SSE2 (or plain floats), eight with AVX2 and FMA where the processor has
// them. The solver does the rest of each particle's work (walls, solids, multipliers) from these sums; keeping
// the sums in loops of their own keeps those loops short and free of branches.
//
// Neighbour lists are padded to whole rounds of eight with the particle itself. Each sum below gives 0 for such
// a pairing, except the density's, whose padding the caller takes off again (see Density). Which width runs is
// decided once per process, so a run's results do not depend on it changing; the two widths add up their lanes
// in different orders, so their results differ in the last bits.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Fluid/NeighbourGrid.h"
#include "Engine/Fluid/ParticleData.h"

namespace Engine::Fluid::PairSums
{

// The kernel radius and the spiky kernel's gradient scale (-45 / (pi h^6)), which the sums need.
struct Kernel
{
    float h;
    float hSquared;
    float gradientScale;
    float cohesionScale;  // 32 / (pi h^9)
    float cohesionOffset; // h^6 / 64
};

// Per particle of [begin, end) (one chunk of the lists): the sum over its list of t^3, t = max(h^2 - r^2, 0), at
// the positions of `positions` (the poly6 sum without its scale). Each padding entry adds h^6.
void Density(const NeighbourGrid& grid, const Packed* positions, int begin, int end, const Kernel& kernel,
             float* sums);

// The sum of g (wi + wj) (xi - xj), g the spiky kernel's gradient factor and w the packed fourth value (the
// multipliers): the position correction without its scale.
void Correct(const NeighbourGrid& grid, const Packed* positions, int begin, int end, const Kernel& kernel,
             Vector3* sums);

// The sum of g (xi - xj): the surface normal without its scale.
void Normals(const NeighbourGrid& grid, const Packed* positions, int begin, int end, const Kernel& kernel,
             Vector3* sums);

// The sum of t^3 (vj - vi) (XSPH viscosity without its scale) and, with normals, the cohesion and surface-tension
// pull: the sum of K (cohesion C(r) / r (xi - xj) + tension (ni - nj)), K = 2 / (density i + density j).
// `velocities` packs each particle's velocity with its density, `normals` its normal (or is none).
struct VelocityTerms
{
    Vector3 viscosity;
    Vector3 pull;
};
void Velocity(const NeighbourGrid& grid, const Packed* positions, const Packed* velocities, const Packed* normals,
              int begin, int end, const Kernel& kernel, float cohesion, float tension, VelocityTerms* sums);

// Whether the eight-lane sums run (the processor has AVX2 and FMA, unless a test turned them off).
bool EightLanes();
// For tests: off runs the four-lane sums everywhere (on only takes effect where the processor has AVX2 and FMA).
void SetEightLanes(bool on);

} // namespace Engine::Fluid::PairSums
