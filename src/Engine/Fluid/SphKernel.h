// The smoothing kernels of the fluid solver: density from the poly6 kernel (no square root needed), the density
// constraint's gradient from the spiky kernel, whose gradient does not vanish as two particles close in (with
// poly6's own gradient, particles pair up and clump), and the cohesion spline of the surface-tension force, all
// with compact support h. Here are their constants and the one-pair forms the solver calibrates with; the pair
// loops evaluate them many neighbours at a time (FluidPairSums).
#pragma once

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
    float wallScale = 0.0f;      // pi / 4 * valueScale
    float wallTotal = 0.0f;      // the wall integral's primitive at h
    // The primitive's coefficients in z^2: h^8, -4/3 h^6, 6/5 h^4, -4/7 h^2 (and 1/9).
    float wall0 = 0.0f, wall1 = 0.0f, wall2 = 0.0f, wall3 = 0.0f;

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
        kernel.wallScale = 0.25f * PI * kernel.valueScale;
        const float h2 = kernel.hSquared;
        const float h4 = h2 * h2, h6 = h4 * h2, h8 = h4 * h4;
        kernel.wall0 = h8;
        kernel.wall1 = -4.0f / 3.0f * h6;
        kernel.wall2 = 6.0f / 5.0f * h4;
        kernel.wall3 = -4.0f / 7.0f * h2;
        kernel.wallTotal = kernel.WallPrimitive(h);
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
        if (d >= h)
        {
            slope = 0.0f;
            return 0.0f;
        }
        d = d > 0.0f ? d : 0.0f;
        const float t = hSquared - d * d;
        slope = -wallScale * t * t * t * t;
        return wallScale * (wallTotal - WallPrimitive(d));
    }

    // The integral of (h^2 - z^2)^4 from 0 to z (the coefficients worked out once, and no division: this runs
    // for every particle next to a wall in every iteration).
    float WallPrimitive(float z) const
    {
        constexpr float NINTH = 1.0f / 9.0f;
        const float z2 = z * z;
        return z * (wall0 + z2 * (wall1 + z2 * (wall2 + z2 * (wall3 + z2 * NINTH))));
    }
};

} // namespace Engine::Fluid
