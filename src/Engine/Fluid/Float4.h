// Four floats worked on at once: the fluid solver's pair loops take four neighbours per round. SSE2 on x86 (the
// baseline of every x86-64 build, so no flag is needed), four plain floats elsewhere. All but the reciprocals are
// exactly rounded, so the two paths differ only there.
#pragma once

#include <cstdint>

#if defined(__SSE2__) && !defined(SCOOPS_FLUID_SCALAR)
#include <emmintrin.h>
#define SCOOPS_FLUID_SSE2 1
#else
#include <cmath>
#endif

namespace Engine::Fluid
{

#if SCOOPS_FLUID_SSE2

struct Float4
{
    __m128 v;

    static constexpr int WIDTH = 4;

    static Float4 Splat(float value) { return {_mm_set1_ps(value)}; }
    static Float4 Zero() { return {_mm_setzero_ps()}; }
    // base[i0], base[i1], base[i2], base[i3], lane 0 first.
    static Float4 Gather(const float* base, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2, std::uint32_t i3)
    {
        return {_mm_set_ps(base[i3], base[i2], base[i1], base[i0])};
    }
    // Lane 0 first.
    static Float4 Set(float a, float b, float c, float d) { return {_mm_set_ps(d, c, b, a)}; }
    // Four consecutive floats, no alignment needed.
    static Float4 Load(const float* values) { return {_mm_loadu_ps(values)}; }
    // Four consecutive floats at a 16-byte boundary.
    static Float4 LoadAligned(const float* values) { return {_mm_load_ps(values)}; }
    void Store(float* values) const { _mm_storeu_ps(values, v); }
    void StoreAligned(float* values) const { _mm_store_ps(values, v); }
    // Rows to columns: afterwards a holds lane 0 of the four inputs, b lane 1, c lane 2 and d lane 3.
    friend void Transpose(Float4& a, Float4& b, Float4& c, Float4& d) { _MM_TRANSPOSE4_PS(a.v, b.v, c.v, d.v); }

    friend Float4 operator+(Float4 a, Float4 b) { return {_mm_add_ps(a.v, b.v)}; }
    friend Float4 operator-(Float4 a, Float4 b) { return {_mm_sub_ps(a.v, b.v)}; }
    friend Float4 operator*(Float4 a, Float4 b) { return {_mm_mul_ps(a.v, b.v)}; }
    friend Float4 operator/(Float4 a, Float4 b) { return {_mm_div_ps(a.v, b.v)}; }
    Float4& operator+=(Float4 b) { v = _mm_add_ps(v, b.v); return *this; }
    Float4& operator-=(Float4 b) { v = _mm_sub_ps(v, b.v); return *this; }
    // a b + c and c - a b, rounded twice here (Float8 rounds them once).
    friend Float4 MulAdd(Float4 a, Float4 b, Float4 c) { return {_mm_add_ps(_mm_mul_ps(a.v, b.v), c.v)}; }
    friend Float4 NegMulAdd(Float4 a, Float4 b, Float4 c) { return {_mm_sub_ps(c.v, _mm_mul_ps(a.v, b.v))}; }

    friend Float4 Min(Float4 a, Float4 b) { return {_mm_min_ps(a.v, b.v)}; }
    friend Float4 Max(Float4 a, Float4 b) { return {_mm_max_ps(a.v, b.v)}; }
    friend Float4 Sqrt(Float4 a) { return {_mm_sqrt_ps(a.v)}; }
    // 1 / sqrt(a) to about 22 bits: the estimate instruction and one Newton step. Not exactly rounded, but the
    // same instruction on every thread, so results still do not depend on the thread count.
    friend Float4 ReciprocalSqrt(Float4 a)
    {
        const __m128 estimate = _mm_rsqrt_ps(a.v);
        const __m128 half = _mm_mul_ps(_mm_set1_ps(0.5f), estimate);
        const __m128 e2a = _mm_mul_ps(_mm_mul_ps(estimate, estimate), a.v);
        return {_mm_mul_ps(half, _mm_sub_ps(_mm_set1_ps(3.0f), e2a))};
    }
    // 1 / a to about 22 bits: the estimate instruction and one Newton step (the same caveat as ReciprocalSqrt).
    friend Float4 Reciprocal(Float4 a)
    {
        const __m128 estimate = _mm_rcp_ps(a.v);
        return {_mm_mul_ps(estimate, _mm_sub_ps(_mm_set1_ps(2.0f), _mm_mul_ps(a.v, estimate)))};
    }
    // 1 / sqrt(a) to about 12 bits: the estimate instruction alone.
    friend Float4 ReciprocalSqrtEstimate(Float4 a) { return {_mm_rsqrt_ps(a.v)}; }
    // All-ones lanes where a < b (or a <= b).
    friend Float4 Less(Float4 a, Float4 b) { return {_mm_cmplt_ps(a.v, b.v)}; }
    friend Float4 LessEqual(Float4 a, Float4 b) { return {_mm_cmple_ps(a.v, b.v)}; }
    // mask ? a : b, lane by lane.
    friend Float4 Select(Float4 mask, Float4 a, Float4 b)
    {
        return {_mm_or_ps(_mm_and_ps(mask.v, a.v), _mm_andnot_ps(mask.v, b.v))};
    }
    // mask ? a : 0.
    friend Float4 Keep(Float4 mask, Float4 a) { return {_mm_and_ps(mask.v, a.v)}; }

    friend Float4 And(Float4 maskA, Float4 maskB) { return {_mm_and_ps(maskA.v, maskB.v)}; }
    // A mask true in lanes 0..count-1.
    static Float4 FirstLanes(int count)
    {
        const __m128i lanes = _mm_set_epi32(3, 2, 1, 0);
        return {_mm_castsi128_ps(_mm_cmplt_epi32(lanes, _mm_set1_epi32(count)))};
    }
    // Bit n set where lane n of a mask is true.
    friend int MoveMask(Float4 mask) { return _mm_movemask_ps(mask.v); }

    // (a0 + a2) + (a1 + a3): always this order, on every path.
    friend float Sum(Float4 a)
    {
        const __m128 high = _mm_movehl_ps(a.v, a.v);      // a2 a3 a2 a3
        const __m128 pairs = _mm_add_ps(a.v, high);        // a0+a2 a1+a3
        const __m128 swapped = _mm_shuffle_ps(pairs, pairs, 0x55);
        return _mm_cvtss_f32(_mm_add_ss(pairs, swapped)); // (a0+a2)+(a1+a3)
    }
};

// The smaller of two floats without a branch (b when either is NaN), for loops where which one wins is a coin
// toss that a branch would keep mispredicting.
inline float MinWithoutBranch(float a, float b)
{
    return _mm_cvtss_f32(_mm_min_ss(_mm_set_ss(a), _mm_set_ss(b)));
}

#else

inline float MinWithoutBranch(float a, float b)
{
    return a < b ? a : b;
}

struct Float4
{
    float v[4];

    static constexpr int WIDTH = 4;

    static Float4 Splat(float value) { return {{value, value, value, value}}; }
    static Float4 Zero() { return Splat(0.0f); }
    static Float4 Gather(const float* base, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2, std::uint32_t i3)
    {
        return {{base[i0], base[i1], base[i2], base[i3]}};
    }
    static Float4 Set(float a, float b, float c, float d) { return {{a, b, c, d}}; }
    static Float4 Load(const float* values) { return {{values[0], values[1], values[2], values[3]}}; }
    static Float4 LoadAligned(const float* values) { return Load(values); }
    void Store(float* values) const
    {
        for (int i = 0; i < 4; ++i)
        {
            values[i] = v[i];
        }
    }
    void StoreAligned(float* values) const { Store(values); }
    friend void Transpose(Float4& a, Float4& b, Float4& c, Float4& d)
    {
        const Float4 ra = a, rb = b, rc = c, rd = d;
        a = {{ra.v[0], rb.v[0], rc.v[0], rd.v[0]}};
        b = {{ra.v[1], rb.v[1], rc.v[1], rd.v[1]}};
        c = {{ra.v[2], rb.v[2], rc.v[2], rd.v[2]}};
        d = {{ra.v[3], rb.v[3], rc.v[3], rd.v[3]}};
    }

    template <typename Op>
    static Float4 Map(Float4 a, Float4 b, Op op)
    {
        return {{op(a.v[0], b.v[0]), op(a.v[1], b.v[1]), op(a.v[2], b.v[2]), op(a.v[3], b.v[3])}};
    }
    friend Float4 operator+(Float4 a, Float4 b) { return Map(a, b, [](float x, float y) { return x + y; }); }
    friend Float4 operator-(Float4 a, Float4 b) { return Map(a, b, [](float x, float y) { return x - y; }); }
    friend Float4 operator*(Float4 a, Float4 b) { return Map(a, b, [](float x, float y) { return x * y; }); }
    friend Float4 operator/(Float4 a, Float4 b) { return Map(a, b, [](float x, float y) { return x / y; }); }
    Float4& operator+=(Float4 b) { return *this = *this + b; }
    Float4& operator-=(Float4 b) { return *this = *this - b; }
    friend Float4 MulAdd(Float4 a, Float4 b, Float4 c) { return a * b + c; }
    friend Float4 NegMulAdd(Float4 a, Float4 b, Float4 c) { return c - a * b; }

    // Same lane rules as the SSE instructions: the second operand wins when either is NaN.
    friend Float4 Min(Float4 a, Float4 b) { return Map(a, b, [](float x, float y) { return x < y ? x : y; }); }
    friend Float4 Max(Float4 a, Float4 b) { return Map(a, b, [](float x, float y) { return x > y ? x : y; }); }
    friend Float4 Sqrt(Float4 a) { return {{std::sqrt(a.v[0]), std::sqrt(a.v[1]), std::sqrt(a.v[2]), std::sqrt(a.v[3])}}; }
    friend Float4 ReciprocalSqrt(Float4 a)
    {
        return {{1.0f / std::sqrt(a.v[0]), 1.0f / std::sqrt(a.v[1]), 1.0f / std::sqrt(a.v[2]), 1.0f / std::sqrt(a.v[3])}};
    }
    friend Float4 ReciprocalSqrtEstimate(Float4 a) { return ReciprocalSqrt(a); }
    friend Float4 Reciprocal(Float4 a) { return {{1.0f / a.v[0], 1.0f / a.v[1], 1.0f / a.v[2], 1.0f / a.v[3]}}; }
    // A lane that is "true" holds 1 here; Select and Keep read it.
    friend Float4 Less(Float4 a, Float4 b) { return Map(a, b, [](float x, float y) { return x < y ? 1.0f : 0.0f; }); }
    friend Float4 LessEqual(Float4 a, Float4 b)
    {
        return Map(a, b, [](float x, float y) { return x <= y ? 1.0f : 0.0f; });
    }
    friend Float4 Select(Float4 mask, Float4 a, Float4 b)
    {
        return {{mask.v[0] != 0.0f ? a.v[0] : b.v[0], mask.v[1] != 0.0f ? a.v[1] : b.v[1],
                 mask.v[2] != 0.0f ? a.v[2] : b.v[2], mask.v[3] != 0.0f ? a.v[3] : b.v[3]}};
    }
    friend Float4 Keep(Float4 mask, Float4 a) { return Select(mask, a, Zero()); }
    friend Float4 And(Float4 maskA, Float4 maskB)
    {
        return Map(maskA, maskB, [](float x, float y) { return x != 0.0f && y != 0.0f ? 1.0f : 0.0f; });
    }
    static Float4 FirstLanes(int count)
    {
        return {{count > 0 ? 1.0f : 0.0f, count > 1 ? 1.0f : 0.0f, count > 2 ? 1.0f : 0.0f, count > 3 ? 1.0f : 0.0f}};
    }
    friend int MoveMask(Float4 mask)
    {
        return (mask.v[0] != 0.0f ? 1 : 0) | (mask.v[1] != 0.0f ? 2 : 0) | (mask.v[2] != 0.0f ? 4 : 0) |
               (mask.v[3] != 0.0f ? 8 : 0);
    }
    friend float Sum(Float4 a) { return (a.v[0] + a.v[2]) + (a.v[1] + a.v[3]); }
};

#endif

} // namespace Engine::Fluid
