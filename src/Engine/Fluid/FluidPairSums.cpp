/*
 * Compiles one set of neighbour-sum loops twice, for four and for eight lanes, and sends each call
 * to one of the two. The loops' text is included into the namespaces Four and Eight, each of which
 * defines its own Vec and LoadLanes first. One process-wide flag picks the width, and the public
 * functions read it on entry and pass their arguments on unchanged. Both widths walk the same
 * padded lists: ten neighbours padded to sixteen take four rounds of four or two of eight.
 */
#include "Engine/Fluid/FluidPairSums.h"

#include "Engine/Fluid/Float4.h"
#include "Engine/Fluid/Float8.h"

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Engine::Fluid
{

#if SCOOPS_FLUID_AVX
// Both features are needed, since the eight-lane code is compiled for the two together and would
// stop with an illegal instruction on a processor lacking either.
bool HasEightLanes()
{
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0;
}
#endif

namespace PairSums
{

namespace
{

// The particle at a doubled offset from `own` (as the lists store them): 8 bytes a step.
inline const float* Neighbour(const Packed* own, std::ptrdiff_t doubled)
{
    // Ties the 8-byte step to the particle size: a neighbour 3 particles ahead is stored as 6, and
    // 6 * 8 = 48 bytes is 3 * 16. Another size of Packed would make every offset land in the wrong
    // place.
    static_assert(sizeof(Packed) == 16);
    return reinterpret_cast<const float*>(reinterpret_cast<const char*>(own) + doubled * 8);
}

} // namespace

// ------------------------------------------------------------------------------------------------------------------
// Four lanes: SSE2, or plain floats
// ------------------------------------------------------------------------------------------------------------------

namespace Four
{

using Vec = Float4;

// Turns four particles into four columns: each load takes one whole particle, and the transpose
// leaves the four x values in x, the four y in y, and so on. The loads are aligned ones, so the
// particle array must start on a 16-byte boundary.
inline void LoadLanes(const Packed* own, const std::ptrdiff_t (&o)[4], Vec& x, Vec& y, Vec& z, Vec& w)
{
    x = Float4::LoadAligned(Neighbour(own, o[0]));
    y = Float4::LoadAligned(Neighbour(own, o[1]));
    z = Float4::LoadAligned(Neighbour(own, o[2]));
    w = Float4::LoadAligned(Neighbour(own, o[3]));
    Transpose(x, y, z, w);
}

#include "Engine/Fluid/FluidPairSums.inl"

} // namespace Four

// ------------------------------------------------------------------------------------------------------------------
// Eight lanes: AVX2 with fused multiply-adds, compiled for them alone and run only where the processor has them
// ------------------------------------------------------------------------------------------------------------------

#if SCOOPS_FLUID_AVX
namespace Eight
{

#pragma GCC push_options
#pragma GCC target("avx2,fma")

using Vec = Float8;

inline void LoadLanes(const Packed* own, const std::ptrdiff_t (&o)[8], Vec& x, Vec& y, Vec& z, Vec& w)
{
    LoadTransposed(Neighbour(own, o[0]), Neighbour(own, o[1]), Neighbour(own, o[2]), Neighbour(own, o[3]),
                   Neighbour(own, o[4]), Neighbour(own, o[5]), Neighbour(own, o[6]), Neighbour(own, o[7]), x, y, z, w);
}

#include "Engine/Fluid/FluidPairSums.inl"

#pragma GCC pop_options

} // namespace Eight
#endif

namespace
{

#if SCOOPS_FLUID_AVX
std::atomic<bool> s_eightLanes{HasEightLanes()};
#else
std::atomic<bool> s_eightLanes{false};
#endif

} // namespace

// Relaxed order is enough: the flag stands alone and no other data is published through it.
bool EightLanes()
{
    return s_eightLanes.load(std::memory_order_relaxed);
}

void SetEightLanes(bool on)
{
#if SCOOPS_FLUID_AVX
    // Asking the processor again keeps the rule that the flag is true only where the eight-lane
    // code can run. Change it between steps, not during one, or some chunks are summed at one
    // width and some at the other.
    s_eightLanes = on && HasEightLanes();
#else
    static_cast<void>(on);
    s_eightLanes = false;
#endif
}

void Density(const NeighbourGrid& grid, const Packed* positions, int begin, int end, const Kernel& kernel,
             float* sums)
{
#if SCOOPS_FLUID_AVX
    // The flag is read once per call, so a chunk is summed at one width from begin to end even if
    // the setting changes meanwhile.
    if (EightLanes())
    {
        Eight::Density(grid, positions, begin, end, kernel, sums);
        return;
    }
#endif
    Four::Density(grid, positions, begin, end, kernel, sums);
}

void Correct(const NeighbourGrid& grid, const Packed* positions, int begin, int end, const Kernel& kernel,
             Vector3* sums)
{
#if SCOOPS_FLUID_AVX
    if (EightLanes())
    {
        Eight::Correct(grid, positions, begin, end, kernel, sums);
        return;
    }
#endif
    Four::Correct(grid, positions, begin, end, kernel, sums);
}

void Normals(const NeighbourGrid& grid, const Packed* positions, int begin, int end, const Kernel& kernel,
             Vector3* sums)
{
#if SCOOPS_FLUID_AVX
    if (EightLanes())
    {
        Eight::Normals(grid, positions, begin, end, kernel, sums);
        return;
    }
#endif
    Four::Normals(grid, positions, begin, end, kernel, sums);
}

// A null `normals` is handed on as it is; the choice of width does not depend on it.
void Velocity(const NeighbourGrid& grid, const Packed* positions, const Packed* velocities, const Packed* normals,
              int begin, int end, const Kernel& kernel, float cohesion, float tension, VelocityTerms* sums)
{
#if SCOOPS_FLUID_AVX
    if (EightLanes())
    {
        Eight::Velocity(grid, positions, velocities, normals, begin, end, kernel, cohesion, tension, sums);
        return;
    }
#endif
    Four::Velocity(grid, positions, velocities, normals, begin, end, kernel, cohesion, tension, sums);
}

} // namespace PairSums
} // namespace Engine::Fluid
