// Eight floats worked on at once, for processors with AVX2 and fused multiply-adds: the fluid solver's neighbour
// sums take eight neighbours per round there (FluidPairSums.h). Everything here is compiled for those alone, so it
// may only be called from code compiled the same way, which runs only once the processor was asked
// (HasEightLanes). The lane rules match Float4's, so a loop reads the same on either.
#pragma once

#include "Engine/Fluid/Float4.h"

// GCC's target pragma and attributes compile these few functions for AVX2 inside an SSE2 build; other compilers
// take the four-lane sums alone.
#if SCOOPS_FLUID_SSE2 && defined(__GNUC__) && !defined(__clang__)
#define SCOOPS_FLUID_AVX 1
#include <immintrin.h>

namespace Engine::Fluid
{

// Whether this processor runs AVX2 and fused multiply-adds (and the system saves their registers).
bool HasEightLanes();

// Every function carries the target itself: functions defined inside a class do not take it from the pragma.
#define SCOOPS_AVX __attribute__((target("avx2,fma")))

#pragma GCC push_options
#pragma GCC target("avx2,fma")

struct Float8
{
    __m256 v;

    static constexpr int WIDTH = 8;

    SCOOPS_AVX static Float8 Splat(float value) { return {_mm256_set1_ps(value)}; }
    SCOOPS_AVX static Float8 Zero() { return {_mm256_setzero_ps()}; }

    SCOOPS_AVX friend Float8 operator+(Float8 a, Float8 b) { return {_mm256_add_ps(a.v, b.v)}; }
    SCOOPS_AVX friend Float8 operator-(Float8 a, Float8 b) { return {_mm256_sub_ps(a.v, b.v)}; }
    SCOOPS_AVX friend Float8 operator*(Float8 a, Float8 b) { return {_mm256_mul_ps(a.v, b.v)}; }
    SCOOPS_AVX Float8& operator+=(Float8 b)
    {
        v = _mm256_add_ps(v, b.v);
        return *this;
    }
    // a b + c and c - a b, rounded once.
    SCOOPS_AVX friend Float8 MulAdd(Float8 a, Float8 b, Float8 c) { return {_mm256_fmadd_ps(a.v, b.v, c.v)}; }
    SCOOPS_AVX friend Float8 NegMulAdd(Float8 a, Float8 b, Float8 c) { return {_mm256_fnmadd_ps(a.v, b.v, c.v)}; }

    SCOOPS_AVX friend Float8 Min(Float8 a, Float8 b) { return {_mm256_min_ps(a.v, b.v)}; }
    SCOOPS_AVX friend Float8 Max(Float8 a, Float8 b) { return {_mm256_max_ps(a.v, b.v)}; }
    SCOOPS_AVX friend Float8 ReciprocalSqrtEstimate(Float8 a) { return {_mm256_rsqrt_ps(a.v)}; }
    SCOOPS_AVX friend Float8 Reciprocal(Float8 a)
    {
        const __m256 estimate = _mm256_rcp_ps(a.v);
        return {_mm256_mul_ps(estimate, _mm256_sub_ps(_mm256_set1_ps(2.0f), _mm256_mul_ps(a.v, estimate)))};
    }
    SCOOPS_AVX friend Float8 Less(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
    SCOOPS_AVX friend Float8 LessEqual(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LE_OQ)}; }
    SCOOPS_AVX friend Float8 Select(Float8 mask, Float8 a, Float8 b) { return {_mm256_blendv_ps(b.v, a.v, mask.v)}; }
    SCOOPS_AVX friend Float8 Keep(Float8 mask, Float8 a) { return {_mm256_and_ps(mask.v, a.v)}; }
    SCOOPS_AVX friend Float8 And(Float8 maskA, Float8 maskB) { return {_mm256_and_ps(maskA.v, maskB.v)}; }

    // The two halves added, then Float4's order: ((a0+a4)+(a2+a6)) + ((a1+a5)+(a3+a7)).
    SCOOPS_AVX friend float Sum(Float8 a)
    {
        const __m128 halves = _mm_add_ps(_mm256_castps256_ps128(a.v), _mm256_extractf128_ps(a.v, 1));
        const __m128 high = _mm_movehl_ps(halves, halves);
        const __m128 pairs = _mm_add_ps(halves, high);
        const __m128 swapped = _mm_shuffle_ps(pairs, pairs, 0x55);
        return _mm_cvtss_f32(_mm_add_ss(pairs, swapped));
    }
};

// Eight packed particles (16 bytes each, aligned), lane k holding particle k's x, y, z and fourth value.
SCOOPS_AVX inline void LoadTransposed(const float* p0, const float* p1, const float* p2, const float* p3, const float* p4,
                           const float* p5, const float* p6, const float* p7, Float8& x, Float8& y, Float8& z,
                           Float8& w)
{
    const __m256 r0 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(p0)), _mm_load_ps(p4), 1);
    const __m256 r1 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(p1)), _mm_load_ps(p5), 1);
    const __m256 r2 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(p2)), _mm_load_ps(p6), 1);
    const __m256 r3 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(p3)), _mm_load_ps(p7), 1);
    const __m256 t0 = _mm256_unpacklo_ps(r0, r1); // x0 x1 y0 y1 | x4 x5 y4 y5
    const __m256 t1 = _mm256_unpackhi_ps(r0, r1); // z0 z1 w0 w1 | ...
    const __m256 t2 = _mm256_unpacklo_ps(r2, r3); // x2 x3 y2 y3 | ...
    const __m256 t3 = _mm256_unpackhi_ps(r2, r3); // z2 z3 w2 w3 | ...
    x.v = _mm256_shuffle_ps(t0, t2, 0x44);
    y.v = _mm256_shuffle_ps(t0, t2, 0xEE);
    z.v = _mm256_shuffle_ps(t1, t3, 0x44);
    w.v = _mm256_shuffle_ps(t1, t3, 0xEE);
}

#pragma GCC pop_options

} // namespace Engine::Fluid

#endif
