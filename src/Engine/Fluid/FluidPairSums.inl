// The neighbour sums (FluidPairSums.h), written once for the vector type `Vec` and its `LoadLanes`, which the
// including file defines just before including this, inside a namespace of its own per width. Deliberately no
// include guard and no includes: this is compiled twice, once for each width.

template <bool WIDE>
inline void ReadOffsets(const NeighbourGrid::List& list, std::uint32_t self, int k, std::ptrdiff_t (&o)[Vec::WIDTH])
{
    for (int lane = 0; lane < Vec::WIDTH; ++lane)
    {
        if constexpr (WIDE)
        {
            o[lane] = static_cast<std::ptrdiff_t>(list.indices[k + lane]) - static_cast<std::ptrdiff_t>(self);
        }
        else
        {
            o[lane] = static_cast<std::ptrdiff_t>(list.offsets[k + lane]);
        }
    }
}

// 1 / r from r^2 (the hardware's estimate; the floor keeps a particle paired with itself finite) and the spiky
// gradient factor g = scale (h - r)^2 / r, 0 beyond h.
inline Vec GradientFactor(Vec r2, Vec inverse, const Kernel& kernel)
{
    const Vec t = Max(Vec::Splat(kernel.h) - r2 * inverse, Vec::Zero());
    return (t * t) * (Vec::Splat(kernel.gradientScale) * inverse);
}

inline Vec InverseDistance(Vec r2)
{
    return ReciprocalSqrtEstimate(Max(r2, Vec::Splat(1e-24f)));
}

template <bool WIDE>
void DensityOf(const NeighbourGrid& grid, const Packed* positions, int begin, int end, const Kernel& kernel,
               float* sums)
{
    const Vec hSquared = Vec::Splat(kernel.hSquared);
    for (int i = begin; i < end; ++i)
    {
        const Packed* own = positions + i;
        const Vec xi = Vec::Splat(own->x), yi = Vec::Splat(own->y), zi = Vec::Splat(own->z);
        Vec sum = Vec::Zero();
        const NeighbourGrid::List list = grid.Neighbours(i);
        for (int k = 0; k < list.padded; k += Vec::WIDTH)
        {
            std::ptrdiff_t o[Vec::WIDTH];
            ReadOffsets<WIDE>(list, static_cast<std::uint32_t>(i), k, o);
            Vec x, y, z, w;
            LoadLanes(own, o, x, y, z, w);
            const Vec dx = xi - x, dy = yi - y, dz = zi - z;
            const Vec t = Max(hSquared - (dx * dx + dy * dy + dz * dz), Vec::Zero());
            sum += (t * t) * t;
        }
        sums[i - begin] = Sum(sum);
    }
}

template <bool WIDE>
void CorrectOf(const NeighbourGrid& grid, const Packed* positions, int begin, int end, const Kernel& kernel,
               Vector3* sums)
{
    for (int i = begin; i < end; ++i)
    {
        const Packed* own = positions + i;
        const Vec xi = Vec::Splat(own->x), yi = Vec::Splat(own->y), zi = Vec::Splat(own->z);
        const Vec wi = Vec::Splat(own->w);
        Vec cx = Vec::Zero(), cy = Vec::Zero(), cz = Vec::Zero();
        const NeighbourGrid::List list = grid.Neighbours(i);
        for (int k = 0; k < list.padded; k += Vec::WIDTH)
        {
            std::ptrdiff_t o[Vec::WIDTH];
            ReadOffsets<WIDE>(list, static_cast<std::uint32_t>(i), k, o);
            Vec x, y, z, w;
            LoadLanes(own, o, x, y, z, w);
            const Vec dx = xi - x, dy = yi - y, dz = zi - z;
            const Vec r2 = dx * dx + dy * dy + dz * dz;
            const Vec f = GradientFactor(r2, InverseDistance(r2), kernel) * (wi + w);
            cx += f * dx;
            cy += f * dy;
            cz += f * dz;
        }
        sums[i - begin] = Vector3(Sum(cx), Sum(cy), Sum(cz));
    }
}

template <bool WIDE>
void NormalsOf(const NeighbourGrid& grid, const Packed* positions, int begin, int end, const Kernel& kernel,
               Vector3* sums)
{
    for (int i = begin; i < end; ++i)
    {
        const Packed* own = positions + i;
        const Vec xi = Vec::Splat(own->x), yi = Vec::Splat(own->y), zi = Vec::Splat(own->z);
        Vec nx = Vec::Zero(), ny = Vec::Zero(), nz = Vec::Zero();
        const NeighbourGrid::List list = grid.Neighbours(i);
        for (int k = 0; k < list.padded; k += Vec::WIDTH)
        {
            std::ptrdiff_t o[Vec::WIDTH];
            ReadOffsets<WIDE>(list, static_cast<std::uint32_t>(i), k, o);
            Vec x, y, z, w;
            LoadLanes(own, o, x, y, z, w);
            const Vec dx = xi - x, dy = yi - y, dz = zi - z;
            const Vec r2 = dx * dx + dy * dy + dz * dz;
            const Vec g = GradientFactor(r2, InverseDistance(r2), kernel);
            nx += g * dx;
            ny += g * dy;
            nz += g * dz;
        }
        sums[i - begin] = Vector3(Sum(nx), Sum(ny), Sum(nz));
    }
}

template <bool WIDE, bool COHESIVE>
void VelocityOf(const NeighbourGrid& grid, const Packed* positions, const Packed* velocities, const Packed* normals,
                int begin, int end, const Kernel& kernel, float cohesion, float tension, VelocityTerms* sums)
{
    const Vec hSquared = Vec::Splat(kernel.hSquared);
    const Vec pullScale = Vec::Splat(2.0f * cohesion * kernel.cohesionScale);
    const Vec flatScale = Vec::Splat(2.0f * tension);
    for (int i = begin; i < end; ++i)
    {
        const Packed* own = positions + i;
        const Packed* ownVelocity = velocities + i;
        const Vec xi = Vec::Splat(own->x), yi = Vec::Splat(own->y), zi = Vec::Splat(own->z);
        const Vec vxi = Vec::Splat(ownVelocity->x), vyi = Vec::Splat(ownVelocity->y);
        const Vec vzi = Vec::Splat(ownVelocity->z), rhoi = Vec::Splat(ownVelocity->w);
        Vec ax = Vec::Zero(), ay = Vec::Zero(), az = Vec::Zero();
        Vec fx = Vec::Zero(), fy = Vec::Zero(), fz = Vec::Zero();
        const Packed* ownNormal = COHESIVE ? normals + i : nullptr;
        const Vec nxi = Vec::Splat(COHESIVE ? ownNormal->x : 0.0f), nyi = Vec::Splat(COHESIVE ? ownNormal->y : 0.0f);
        const Vec nzi = Vec::Splat(COHESIVE ? ownNormal->z : 0.0f);
        const NeighbourGrid::List list = grid.Neighbours(i);
        for (int k = 0; k < list.padded; k += Vec::WIDTH)
        {
            std::ptrdiff_t o[Vec::WIDTH];
            ReadOffsets<WIDE>(list, static_cast<std::uint32_t>(i), k, o);
            Vec x, y, z, w;
            LoadLanes(own, o, x, y, z, w);
            Vec vx, vy, vz, rho;
            LoadLanes(ownVelocity, o, vx, vy, vz, rho);
            const Vec dx = xi - x, dy = yi - y, dz = zi - z;
            const Vec r2 = dx * dx + dy * dy + dz * dz;
            // The padding pairs the particle with itself: no velocity difference, no distance, the same normal.
            const Vec t = Max(hSquared - r2, Vec::Zero());
            const Vec weight = (t * t) * t;
            ax += weight * (vx - vxi);
            ay += weight * (vy - vyi);
            az += weight * (vz - vzi);
            if constexpr (COHESIVE)
            {
                Vec nx, ny, nz, unused;
                LoadLanes(ownNormal, o, nx, ny, nz, unused);
                // Akinci-style: pairs attract by the cohesion spline, and the surface is pulled flat by the
                // difference of normals; both are boosted where neighbours are few (K).
                const Vec inverse = InverseDistance(r2);
                const Vec r = r2 * inverse;
                const Vec inside = And(Less(r2, hSquared), Less(Vec::Zero(), r2));
                const Vec hr = Vec::Splat(kernel.h) - r;
                // C(r) / r: (h - r)^3 r^2 in the outer half of the support, 2 (h - r)^3 r^2 - h^6 / 64 / r within.
                const Vec term = hr * hr * hr * r2;
                const Vec outer = LessEqual(Vec::Splat(0.25f * kernel.hSquared), r2);
                const Vec inner = Vec::Splat(2.0f) * term - Vec::Splat(kernel.cohesionOffset) * inverse;
                const Vec k2 = Reciprocal(rhoi + rho);
                const Vec pull = Keep(inside, k2 * pullScale * Select(outer, term, inner));
                const Vec flat = Keep(Less(r2, hSquared), k2 * flatScale);
                fx += pull * dx + flat * (nxi - nx);
                fy += pull * dy + flat * (nyi - ny);
                fz += pull * dz + flat * (nzi - nz);
            }
        }
        sums[i - begin] = {Vector3(Sum(ax), Sum(ay), Sum(az)), Vector3(Sum(fx), Sum(fy), Sum(fz))};
    }
}

inline void Density(const NeighbourGrid& grid, const Packed* positions, int begin, int end, const Kernel& kernel,
                    float* sums)
{
    if (grid.IsWide(begin / NeighbourGrid::CHUNK))
    {
        DensityOf<true>(grid, positions, begin, end, kernel, sums);
    }
    else
    {
        DensityOf<false>(grid, positions, begin, end, kernel, sums);
    }
}

inline void Correct(const NeighbourGrid& grid, const Packed* positions, int begin, int end, const Kernel& kernel,
                    Vector3* sums)
{
    if (grid.IsWide(begin / NeighbourGrid::CHUNK))
    {
        CorrectOf<true>(grid, positions, begin, end, kernel, sums);
    }
    else
    {
        CorrectOf<false>(grid, positions, begin, end, kernel, sums);
    }
}

inline void Normals(const NeighbourGrid& grid, const Packed* positions, int begin, int end, const Kernel& kernel,
                    Vector3* sums)
{
    if (grid.IsWide(begin / NeighbourGrid::CHUNK))
    {
        NormalsOf<true>(grid, positions, begin, end, kernel, sums);
    }
    else
    {
        NormalsOf<false>(grid, positions, begin, end, kernel, sums);
    }
}

inline void Velocity(const NeighbourGrid& grid, const Packed* positions, const Packed* velocities,
                     const Packed* normals, int begin, int end, const Kernel& kernel, float cohesion, float tension,
                     VelocityTerms* sums)
{
    const bool wide = grid.IsWide(begin / NeighbourGrid::CHUNK);
    if (normals != nullptr)
    {
        wide ? VelocityOf<true, true>(grid, positions, velocities, normals, begin, end, kernel, cohesion, tension, sums)
             : VelocityOf<false, true>(grid, positions, velocities, normals, begin, end, kernel, cohesion, tension, sums);
    }
    else
    {
        wide ? VelocityOf<true, false>(grid, positions, velocities, normals, begin, end, kernel, cohesion, tension, sums)
             : VelocityOf<false, false>(grid, positions, velocities, normals, begin, end, kernel, cohesion, tension, sums);
    }
}
