// The neighbour sums (FluidPairSums.h), written once for the vector type `Vec` and its `LoadLanes`, which the
// including file defines just before including this, inside a namespace of its own per width. Deliberately no
// include guard and no includes: this is compiled twice, once for each width.

// 1 / r from r^2 (the hardware's estimate; the floor keeps a particle paired with itself finite) and the spiky
// gradient factor g = scale (h - r)^2 / r, 0 beyond h.
inline Vec GradientFactor(Vec r2, Vec inverse, const Kernel& kernel)
{
    const Vec t = Max(NegMulAdd(r2, inverse, Vec::Splat(kernel.h)), Vec::Zero());
    return (t * t) * (Vec::Splat(kernel.gradientScale) * inverse);
}

inline Vec SquaredLength(Vec dx, Vec dy, Vec dz)
{
    return MulAdd(dz, dz, MulAdd(dy, dy, dx * dx));
}

inline Vec InverseDistance(Vec r2)
{
    return ReciprocalSqrtEstimate(Max(r2, Vec::Splat(1e-24f)));
}

// Every list of a chunk, one after another in its chunk's buffer, is a whole number of rounds. The loops below
// run over the chunk's rounds in one stream rather than particle by particle: a loop per particle ends after a
// handful of rounds, at a count the branch predictor cannot foresee, and each of those misses also kept the next
// particle's rounds from overlapping the last one's. Each round adds into its particle's lanes, summed at the end.
struct Rounds
{
    // Rounds of this width in a round of the lists.
    static constexpr int PER_LIST_ROUND = NeighbourGrid::ROUND / Vec::WIDTH;
    const std::uint8_t* owners = nullptr;
    int count = 0;
    const std::int16_t* offsets = nullptr;
    const std::uint32_t* indices = nullptr;

    Rounds(const NeighbourGrid& grid, int begin)
    {
        const NeighbourGrid::ChunkRounds rounds = grid.Rounds(begin / NeighbourGrid::CHUNK);
        owners = rounds.owners;
        count = rounds.count * PER_LIST_ROUND;
        offsets = rounds.offsets;
        indices = rounds.indices;
    }

    int Owner(int round) const { return owners[round / PER_LIST_ROUND]; }

    // A round's neighbours as doubled offsets from the particle, as the 16-bit lists store them (LoadLanes reads
    // them); a wide chunk's indices are turned into the same.
    template <bool WIDE>
    void Offsets(int round, std::uint32_t self, std::ptrdiff_t (&o)[Vec::WIDTH]) const
    {
        const int k = round * Vec::WIDTH;
        if constexpr (WIDE)
        {
            for (int lane = 0; lane < Vec::WIDTH; ++lane)
            {
                o[lane] = 2 * (static_cast<std::ptrdiff_t>(indices[k + lane]) - static_cast<std::ptrdiff_t>(self));
            }
        }
        else
        {
            if constexpr (std::endian::native != std::endian::little)
            {
                for (int lane = 0; lane < Vec::WIDTH; ++lane)
                {
                    o[lane] = static_cast<std::ptrdiff_t>(offsets[k + lane]);
                }
            }
            else
            {
                // Four offsets a 64-bit read, taken apart in general registers: the vector unit, which the sums
                // keep busy, is left out of the address arithmetic (the compiler's own vector widening went
                // through it and out again one lane at a time).
                for (int word = 0; word < Vec::WIDTH / 4; ++word)
                {
                    std::uint64_t four = 0;
                    std::memcpy(&four, offsets + k + 4 * word, sizeof(four));
                    for (int lane = 0; lane < 4; ++lane)
                    {
                        o[4 * word + lane] = static_cast<std::int16_t>(static_cast<std::uint16_t>(four >> (16 * lane)));
                    }
                }
            }
        }
    }
};

template <bool WIDE>
void DensityOf(const NeighbourGrid& grid, const Packed* positions, int begin, int end, const Kernel& kernel,
               float* sums)
{
    const Vec hSquared = Vec::Splat(kernel.hSquared);
    const Rounds rounds(grid, begin);
    Vec lanes[NeighbourGrid::CHUNK];
    const int particles = end - begin;
    for (int n = 0; n < particles; ++n)
    {
        lanes[n] = Vec::Zero();
    }
    for (int r = 0; r < rounds.count; ++r)
    {
        const int owner = rounds.Owner(r);
        const Packed* own = positions + begin + owner;
        std::ptrdiff_t o[Vec::WIDTH];
        rounds.Offsets<WIDE>(r, static_cast<std::uint32_t>(begin + owner), o);
        Vec x, y, z, w;
        LoadLanes(own, o, x, y, z, w);
        const Vec dx = Vec::Splat(own->x) - x, dy = Vec::Splat(own->y) - y, dz = Vec::Splat(own->z) - z;
        const Vec t = Max(hSquared - SquaredLength(dx, dy, dz), Vec::Zero());
        lanes[owner] = MulAdd(t * t, t, lanes[owner]);
    }
    for (int n = 0; n < particles; ++n)
    {
        sums[n] = Sum(lanes[n]);
    }
}

template <bool WIDE>
void CorrectOf(const NeighbourGrid& grid, const Packed* positions, int begin, int end, const Kernel& kernel,
               Vector3* sums)
{
    const Rounds rounds(grid, begin);
    Vec lanes[NeighbourGrid::CHUNK][3];
    const int particles = end - begin;
    for (int n = 0; n < particles; ++n)
    {
        lanes[n][0] = lanes[n][1] = lanes[n][2] = Vec::Zero();
    }
    for (int r = 0; r < rounds.count; ++r)
    {
        const int owner = rounds.Owner(r);
        const Packed* own = positions + begin + owner;
        std::ptrdiff_t o[Vec::WIDTH];
        rounds.Offsets<WIDE>(r, static_cast<std::uint32_t>(begin + owner), o);
        Vec x, y, z, w;
        LoadLanes(own, o, x, y, z, w);
        const Vec dx = Vec::Splat(own->x) - x, dy = Vec::Splat(own->y) - y, dz = Vec::Splat(own->z) - z;
        const Vec r2 = SquaredLength(dx, dy, dz);
        const Vec f = GradientFactor(r2, InverseDistance(r2), kernel) * (Vec::Splat(own->w) + w);
        lanes[owner][0] = MulAdd(f, dx, lanes[owner][0]);
        lanes[owner][1] = MulAdd(f, dy, lanes[owner][1]);
        lanes[owner][2] = MulAdd(f, dz, lanes[owner][2]);
    }
    for (int n = 0; n < particles; ++n)
    {
        sums[n] = Vector3(Sum(lanes[n][0]), Sum(lanes[n][1]), Sum(lanes[n][2]));
    }
}

template <bool WIDE>
void NormalsOf(const NeighbourGrid& grid, const Packed* positions, int begin, int end, const Kernel& kernel,
               Vector3* sums)
{
    const Rounds rounds(grid, begin);
    Vec lanes[NeighbourGrid::CHUNK][3];
    const int particles = end - begin;
    for (int n = 0; n < particles; ++n)
    {
        lanes[n][0] = lanes[n][1] = lanes[n][2] = Vec::Zero();
    }
    for (int r = 0; r < rounds.count; ++r)
    {
        const int owner = rounds.Owner(r);
        const Packed* own = positions + begin + owner;
        std::ptrdiff_t o[Vec::WIDTH];
        rounds.Offsets<WIDE>(r, static_cast<std::uint32_t>(begin + owner), o);
        Vec x, y, z, w;
        LoadLanes(own, o, x, y, z, w);
        const Vec dx = Vec::Splat(own->x) - x, dy = Vec::Splat(own->y) - y, dz = Vec::Splat(own->z) - z;
        const Vec r2 = SquaredLength(dx, dy, dz);
        const Vec g = GradientFactor(r2, InverseDistance(r2), kernel);
        lanes[owner][0] = MulAdd(g, dx, lanes[owner][0]);
        lanes[owner][1] = MulAdd(g, dy, lanes[owner][1]);
        lanes[owner][2] = MulAdd(g, dz, lanes[owner][2]);
    }
    for (int n = 0; n < particles; ++n)
    {
        sums[n] = Vector3(Sum(lanes[n][0]), Sum(lanes[n][1]), Sum(lanes[n][2]));
    }
}

template <bool WIDE, bool COHESIVE>
void VelocityOf(const NeighbourGrid& grid, const Packed* positions, const Packed* velocities, const Packed* normals,
                int begin, int end, const Kernel& kernel, float cohesion, float tension, VelocityTerms* sums)
{
    const Vec hSquared = Vec::Splat(kernel.hSquared);
    const Vec pullScale = Vec::Splat(2.0f * cohesion * kernel.cohesionScale);
    const Vec flatScale = Vec::Splat(2.0f * tension);
    const Rounds rounds(grid, begin);
    constexpr int TERMS = COHESIVE ? 6 : 3;
    Vec lanes[NeighbourGrid::CHUNK][TERMS];
    const int particles = end - begin;
    for (int n = 0; n < particles; ++n)
    {
        for (int term = 0; term < TERMS; ++term)
        {
            lanes[n][term] = Vec::Zero();
        }
    }
    for (int r = 0; r < rounds.count; ++r)
    {
        const int owner = rounds.Owner(r);
        const int i = begin + owner;
        const Packed* own = positions + i;
        const Packed* ownVelocity = velocities + i;
        std::ptrdiff_t o[Vec::WIDTH];
        rounds.Offsets<WIDE>(r, static_cast<std::uint32_t>(i), o);
        Vec x, y, z, w;
        LoadLanes(own, o, x, y, z, w);
        Vec vx, vy, vz, rho;
        LoadLanes(ownVelocity, o, vx, vy, vz, rho);
        const Vec dx = Vec::Splat(own->x) - x, dy = Vec::Splat(own->y) - y, dz = Vec::Splat(own->z) - z;
        const Vec r2 = SquaredLength(dx, dy, dz);
        // The padding pairs the particle with itself: no velocity difference, no distance, the same normal.
        const Vec t = Max(hSquared - r2, Vec::Zero());
        const Vec weight = (t * t) * t;
        lanes[owner][0] = MulAdd(weight, vx - Vec::Splat(ownVelocity->x), lanes[owner][0]);
        lanes[owner][1] = MulAdd(weight, vy - Vec::Splat(ownVelocity->y), lanes[owner][1]);
        lanes[owner][2] = MulAdd(weight, vz - Vec::Splat(ownVelocity->z), lanes[owner][2]);
        if constexpr (COHESIVE)
        {
            const Packed* ownNormal = normals + i;
            Vec nx, ny, nz, unused;
            LoadLanes(ownNormal, o, nx, ny, nz, unused);
            // Akinci-style: pairs attract by the cohesion spline, and the surface is pulled flat by the
            // difference of normals; both are boosted where neighbours are few (K).
            const Vec inverse = InverseDistance(r2);
            const Vec distance = r2 * inverse;
            const Vec inside = And(Less(r2, hSquared), Less(Vec::Zero(), r2));
            const Vec hr = Vec::Splat(kernel.h) - distance;
            // C(r) / r: (h - r)^3 r^2 in the outer half of the support, 2 (h - r)^3 r^2 - h^6 / 64 / r within.
            const Vec term = hr * hr * hr * r2;
            const Vec outer = LessEqual(Vec::Splat(0.25f * kernel.hSquared), r2);
            const Vec inner = Vec::Splat(2.0f) * term - Vec::Splat(kernel.cohesionOffset) * inverse;
            const Vec k2 = Reciprocal(Vec::Splat(ownVelocity->w) + rho);
            const Vec pull = Keep(inside, k2 * pullScale * Select(outer, term, inner));
            const Vec flat = Keep(Less(r2, hSquared), k2 * flatScale);
            lanes[owner][3] = MulAdd(pull, dx, MulAdd(flat, Vec::Splat(ownNormal->x) - nx, lanes[owner][3]));
            lanes[owner][4] = MulAdd(pull, dy, MulAdd(flat, Vec::Splat(ownNormal->y) - ny, lanes[owner][4]));
            lanes[owner][5] = MulAdd(pull, dz, MulAdd(flat, Vec::Splat(ownNormal->z) - nz, lanes[owner][5]));
        }
    }
    for (int n = 0; n < particles; ++n)
    {
        sums[n].viscosity = Vector3(Sum(lanes[n][0]), Sum(lanes[n][1]), Sum(lanes[n][2]));
        sums[n].pull = COHESIVE ? Vector3(Sum(lanes[n][3]), Sum(lanes[n][4]), Sum(lanes[n][5])) : Vector3(0.0f);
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
