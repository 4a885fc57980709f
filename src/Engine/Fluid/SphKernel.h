// The smoothing kernels of the fluid solver, evaluated four neighbours at a time: density from the poly6 kernel
// (no square root needed), the density constraint's gradient from the spiky kernel, whose gradient does not
// vanish as two particles close in (with poly6's own gradient, particles pair up and clump), and the cohesion
// spline of the surface-tension force. All have compact support h; a lane outside it, or masked off, gives 0.
#pragma once

#include "Engine/Fluid/Float4.h"

#include <cmath>

namespace Engine::Fluid
{

struct SphKernel
{
    float h = 1.0f;
    float hSquared = 1.0f;
    float valueScale = 0.0f;     // 315 / (64 pi h^9)
    float gradientScale = 0.0f;  // -45 / (pi h^6), the spiky kernel's
    float cohesionScale = 0.0f;  // 32 / (pi h^9)
    float cohesionOffset = 0.0f; // h^6 / 64

    static SphKernel Make(float supportRadius)
    {
        constexpr float PI = 3.14159265358979323846f;
        SphKernel kernel;
        const float h = supportRadius;
        const float h3 = h * h * h;
        const float h9 = h3 * h3 * h3;
        kernel.h = h;
        kernel.hSquared = h * h;
        kernel.valueScale = 315.0f / (64.0f * PI * h9);
        kernel.gradientScale = -45.0f / (PI * h3 * h3);
        kernel.cohesionScale = 32.0f / (PI * h9);
        kernel.cohesionOffset = h3 * h3 / 64.0f;
        return kernel;
    }

    // W for one squared distance.
    float Value(float rSquared) const
    {
        if (rSquared >= hSquared)
        {
            return 0.0f;
        }
        const float t = hSquared - rSquared;
        return valueScale * t * t * t;
    }

    // The gradient factor g: grad W(xi - xj) = g * (xi - xj).
    float GradientFactor(float rSquared) const
    {
        if (rSquared >= hSquared || rSquared <= 0.0f)
        {
            return 0.0f;
        }
        const float r = std::sqrt(rSquared);
        const float t = h - r;
        return gradientScale * t * t / r;
    }

    // The density that a solid half-space at distance d (from the particle's centre to the surface) adds, as if
    // it were fluid at rest, and its derivative along d. Closed form: the kernel integrated over the part of its
    // support beyond the plane, which is pi k / 4 * integral from d to h of (h^2 - z^2)^4 dz.
    float WallDensity(float d, float& slope) const
    {
        constexpr float PI = 3.14159265358979323846f;
        if (d >= h)
        {
            slope = 0.0f;
            return 0.0f;
        }
        d = d > 0.0f ? d : 0.0f;
        const float c = 0.25f * PI * valueScale;
        const auto primitive = [this](float z) {
            const float h2 = hSquared, z2 = z * z;
            const float h4 = h2 * h2, h6 = h4 * h2, h8 = h4 * h4;
            return z * (h8 + z2 * (-4.0f / 3.0f * h6 + z2 * (6.0f / 5.0f * h4 + z2 * (-4.0f / 7.0f * h2 + z2 / 9.0f))));
        };
        const float t = hSquared - d * d;
        slope = -c * t * t * t * t;
        return c * (primitive(h) - primitive(d));
    }

    // g alone for four squared distances.
    Float4 Gradient(Float4 rSquared, Float4 use) const
    {
        const Float4 inside = And(use, Less(rSquared, Float4::Splat(hSquared)));
        // Coincident particles (r = 0) get a zero vector from g * (xi - xj): the tiny floor only keeps it finite.
        const Float4 inverse = ReciprocalSqrt(Max(rSquared, Float4::Splat(1e-24f)));
        const Float4 t = Float4::Splat(h) - rSquared * inverse;
        return Keep(inside, Float4::Splat(gradientScale) * t * t * inverse);
    }

    // W for four squared distances; lanes where `use` is false, or outside the support, give 0.
    Float4 Value(Float4 rSquared, Float4 use) const
    {
        const Float4 t = Keep(And(use, Less(rSquared, Float4::Splat(hSquared))), Float4::Splat(hSquared) - rSquared);
        return Float4::Splat(valueScale) * t * t * t;
    }

    // The cohesion spline C(r) divided by r (zero beyond h, and at r = 0): attractive in the outer half of the
    // support, repulsive close in. Multiplying by (xi - xj) gives the pair's cohesion direction and strength.
    Float4 CohesionOverDistance(Float4 rSquared, Float4 use) const
    {
        const Float4 inside = And(use, And(Less(rSquared, Float4::Splat(hSquared)), Less(Float4::Zero(), rSquared)));
        const Float4 r = Sqrt(rSquared);
        const Float4 hr = Float4::Splat(h) - r;
        // (h - r)^3 r^3 / r = (h - r)^3 r^2
        const Float4 term = hr * hr * hr * rSquared;
        const Float4 outer = LessEqual(Float4::Splat(0.25f * hSquared), rSquared);
        const Float4 inner = Float4::Splat(2.0f) * term - Float4::Splat(cohesionOffset) / Max(r, Float4::Splat(1e-12f));
        return Keep(inside, Float4::Splat(cohesionScale) * Select(outer, term, inner));
    }
};

} // namespace Engine::Fluid
