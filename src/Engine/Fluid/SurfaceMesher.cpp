/*
 * Sums a smooth bump per particle into a sparse grid of bricks, then cuts that field into
 * triangles at a chosen level. Build works in two passes: the first spreads the particles, making
 * bricks through FindOrAddBrick as they are touched, and the second hands each brick to MeshBrick.
 * Meshing waits for the last particle because it may still add to the first brick. Grid points
 * near a brick's faces are stored in several bricks and every copy receives the same sums, so
 * MeshBrick never has to look at a neighbouring brick.
 */
#include "Engine/Fluid/SurfaceMesher.h"

#include <algorithm>
#include <cmath>

namespace Engine::Fluid
{

namespace
{

// Cube corners, and the six tetrahedra that share the cube's diagonal from corner 0 to corner 6. Every cube cuts
// its faces along the same diagonals as its neighbours, so the pieces of surface meet without cracks.
constexpr int CORNER[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
constexpr int TETRA[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};

// The samples at one cube corner, gathered once per cell and shared by the tetrahedra that touch
// it. The gradient is a raw difference, not a slope per unit, and colour is a weighted sum whose w
// is the weight: edge() normalises both.
struct Corner
{
    Vector3 position;
    float value;
    Vector3 gradient;
    Vector4 colour;
};

// Shifts brick coordinates from -2^20 .. 2^20 - 1 to 0 .. 2^21 - 1, so that each fits the 21 bits
// BrickKey gives it.
constexpr int BRICK_BIAS = 1 << 20;

// Packs three coordinates into 63 bits, 21 each. A coordinate outside the biased range would spill
// into its neighbour's bits and make two bricks share a key; Build's farthest test is there to
// keep particles away from that edge.
std::uint64_t BrickKey(int bx, int by, int bz)
{
    return (static_cast<std::uint64_t>(bx + BRICK_BIAS) << 42) | (static_cast<std::uint64_t>(by + BRICK_BIAS) << 21) |
           static_cast<std::uint64_t>(bz + BRICK_BIAS);
}

// Division rounding down, where plain integer division rounds towards zero and would put cells -7
// .. 7 all in brick 0. With divisor 8, -1 gives -((1 + 7) / 8) = -1, -8 gives -1 and -9 gives -2.
int FloorDiv(int value, int divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

} // namespace

// Returns an index rather than a reference because m_bricks may move when it grows. `coloured`
// must stay the same for a whole Build: m_colourSum grows in step with m_field only then, and
// Brick::first indexes both.
int SurfaceMesher::FindOrAddBrick(int bx, int by, int bz, bool coloured)
{
    // The new brick's index is the current size of m_bricks, used only if the key was not there
    // yet; a single lookup serves both cases.
    const auto [slot, added] = m_lookup.try_emplace(BrickKey(bx, by, bz), static_cast<int>(m_bricks.size()));
    if (added)
    {
        constexpr std::size_t SIZE = static_cast<std::size_t>(POINTS) * POINTS * POINTS;
        // Reads m_field's size before the resize below, so `first` is where the new block begins.
        m_bricks.push_back({bx, by, bz, m_field.size()});
        m_field.resize(m_field.size() + SIZE, 0.0f);
        if (coloured)
        {
            m_colourSum.resize(m_colourSum.size() + SIZE, Vector4(0.0f));
        }
    }
    return slot->second;
}

void SurfaceMesher::Build(std::span<const Vector3> positions, std::span<const Colour> colours, float particleRadius,
                          const SurfaceSettings& settings, SurfaceMesh& mesh)
{
    mesh.Clear();
    m_bricks.clear();
    m_lookup.clear();
    m_field.clear();
    m_colourSum.clear();
    // Written as a negation so that a NaN radius is turned away too. The mesh has already been
    // cleared, so the caller gets an empty one.
    if (positions.empty() || !(particleRadius > 0.0f))
    {
        return;
    }
    // A colour list of any other length counts as no colours, and mesh.colours then stays empty.
    const bool coloured = colours.size() == positions.size();
    const float reach = settings.reach * particleRadius;
    // The floor of 0.1 radii keeps a zero or tiny setting from dividing by zero or making an
    // enormous grid.
    m_cell = std::max(settings.cell, 0.1f) * particleRadius;
    const float inverseCell = 1.0f / m_cell;
    const float inverseReachSquared = 1.0f / (reach * reach);
    // A particle beyond this many cells from the origin is left out rather than overflow the brick keys.
    const float farthest = static_cast<float>(BRICK_BIAS - 2) * BRICK;

    // Each particle's bump: (1 - d^2 / reach^2)^3, 1 at its centre and flat at its reach, added into every brick
    // whose points (apron included) it reaches.
    for (std::size_t particle = 0; particle < positions.size(); ++particle)
    {
        // From here on the particle is in cell units, where grid points are whole numbers.
        const Vector3 local = positions[particle] * inverseCell;
        // The negated comparison also drops particles with a NaN coordinate, before the casts to
        // int below.
        if (!(std::abs(local.x) < farthest && std::abs(local.y) < farthest && std::abs(local.z) < farthest))
        {
            continue;
        }
        // The first and last grid points within reach on each axis. At 10.3 with a reach of 4
        // cells these are ceil(6.3) = 7 and floor(14.3) = 14.
        int low[3], high[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            low[axis] = static_cast<int>(std::ceil(local[axis] - reach * inverseCell));
            high[axis] = static_cast<int>(std::floor(local[axis] + reach * inverseCell));
        }
        const Vector4 tint = coloured ? Vector4(Vector3(colours[particle]), 1.0f) : Vector4(0.0f);
        // Brick b stores points b * BRICK - 1 .. b * BRICK + BRICK + 1.
        for (int bz = FloorDiv(low[2] - BRICK - 1, BRICK); bz <= FloorDiv(high[2] + 1, BRICK); ++bz)
        {
            for (int by = FloorDiv(low[1] - BRICK - 1, BRICK); by <= FloorDiv(high[1] + 1, BRICK); ++by)
            {
                for (int bx = FloorDiv(low[0] - BRICK - 1, BRICK); bx <= FloorDiv(high[0] + 1, BRICK); ++bx)
                {
                    const int base[3] = {bx * BRICK, by * BRICK, bz * BRICK};
                    int from[3], to[3];
                    bool empty = false;
                    for (int axis = 0; axis < 3; ++axis)
                    {
                        // Clips the particle's range to the points this brick stores, in the
                        // brick's own coordinates (-1 .. BRICK + 1). For the range 7 .. 14, brick
                        // 0 gets 7 .. 9 and brick 1 gets -1 .. 6; points 7 .. 9 land in both.
                        from[axis] = std::max(low[axis], base[axis] - 1) - base[axis];
                        to[axis] = std::min(high[axis], base[axis] + BRICK + 1) - base[axis];
                        empty = empty || from[axis] > to[axis];
                    }
                    // The loops' lower bound rounds down and may start one brick too early: a low
                    // of 7 starts at brick -1, whose last point is 1. Skipping it before
                    // FindOrAddBrick avoids storing a brick nothing reaches.
                    if (empty)
                    {
                        continue;
                    }
                    // The reference holds only until the next FindOrAddBrick, which may move
                    // m_bricks.
                    const Brick& brick = m_bricks[static_cast<std::size_t>(FindOrAddBrick(bx, by, bz, coloured))];
                    for (int z = from[2]; z <= to[2]; ++z)
                    {
                        // Back to world units, to match inverseReachSquared.
                        const float dz = (static_cast<float>(base[2] + z) - local.z) * m_cell;
                        for (int y = from[1]; y <= to[1]; ++y)
                        {
                            const float dy = (static_cast<float>(base[1] + y) - local.y) * m_cell;
                            const float dyz = dy * dy + dz * dz;
                            for (int x = from[0]; x <= to[0]; ++x)
                            {
                                const float dx = (static_cast<float>(base[0] + x) - local.x) * m_cell;
                                const float t = 1.0f - (dx * dx + dyz) * inverseReachSquared;
                                // The range is a box but the bump is a ball. Past the reach t is
                                // negative, and so would be its cube, which would eat into other
                                // particles' sums.
                                if (t <= 0.0f)
                                {
                                    continue;
                                }
                                const float w = t * t * t;
                                const std::size_t index = brick.first + Local(x, y, z);
                                m_field[index] += w;
                                if (coloured)
                                {
                                    // tint.w is 1, so w gathers the total weight that edge() later
                                    // divides by.
                                    m_colourSum[index] += tint * w;
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    for (const Brick& brick : m_bricks)
    {
        MeshBrick(brick, coloured, settings.level, mesh);
    }
}

// Walks the brick's BRICK^3 cells and appends to the mesh. Vertices are not shared: each crossing
// found by a tetrahedron adds its own.
void SurfaceMesher::MeshBrick(const Brick& brick, bool coloured, float level, SurfaceMesh& mesh) const
{
    const float* field = m_field.data() + brick.first;
    const Vector4* tints = coloured ? m_colourSum.data() + brick.first : nullptr;
    const Vector3 origin = Vector3(static_cast<float>(brick.x), static_cast<float>(brick.y), static_cast<float>(brick.z)) *
                           (static_cast<float>(BRICK) * m_cell);
    // Central differences. Cell corners run 0 .. BRICK, so these reads run -1 .. BRICK + 1, which
    // is just what the apron holds. The scale is left out, as only the direction is used.
    const auto gradient = [&](int x, int y, int z) {
        return Vector3(field[Local(x + 1, y, z)] - field[Local(x - 1, y, z)],
                       field[Local(x, y + 1, z)] - field[Local(x, y - 1, z)],
                       field[Local(x, y, z + 1)] - field[Local(x, y, z - 1)]);
    };
    // Adds the vertex where the surface crosses an edge and returns its index. The first corner
    // must be above the level and the second not, which keeps the divisor from being zero. With
    // values 0.8 and 0.2 and level 0.5, t = -0.3 / -0.6 = 0.5, the middle.
    const auto edge = [&](const Corner& inside, const Corner& outside) {
        const float t = Maths::Clamp01((level - inside.value) / (outside.value - inside.value));
        mesh.positions.push_back(inside.position + (outside.position - inside.position) * t);
        const Vector3 g = inside.gradient + (outside.gradient - inside.gradient) * t;
        const float length = std::sqrt(glm::dot(g, g));
        // The field grows inwards: the outward normal is against its gradient.
        mesh.normals.push_back(length > 0.0f ? -g / length : Vector3(0.0f, 1.0f, 0.0f));
        if (coloured)
        {
            // Mixes the weighted sums before dividing, so a corner with little weight has little
            // say in the colour.
            const Vector4 sum = inside.colour + (outside.colour - inside.colour) * t;
            mesh.colours.push_back(sum.w > 0.0f ? Colour(Vector3(sum) / sum.w, 1.0f) : Colour(1.0f));
        }
        return static_cast<std::uint32_t>(mesh.positions.size() - 1);
    };
    // Turns the triangle to agree with its vertex normals, so callers may pass the corners in
    // either winding. The swap touches only the lambda's own copies.
    const auto triangle = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vector3 face = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        const Vector3 outward = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
        if (glm::dot(face, outward) < 0.0f)
        {
            std::swap(b, c);
        }
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    };

    Corner corner[8];
    for (int z = 0; z < BRICK; ++z)
    {
        for (int y = 0; y < BRICK; ++y)
        {
            for (int x = 0; x < BRICK; ++x)
            {
                // A cheap test first: a cell wholly on one side holds no surface, and skips the
                // gradients. The comparison must match the one in the tetrahedron loop, where a
                // value equal to the level also counts as outside.
                int above = 0;
                for (const auto& offset : CORNER)
                {
                    above += field[Local(x + offset[0], y + offset[1], z + offset[2])] > level ? 1 : 0;
                }
                if (above == 0 || above == 8)
                {
                    continue;
                }
                for (int c = 0; c < 8; ++c)
                {
                    const int px = x + CORNER[c][0], py = y + CORNER[c][1], pz = z + CORNER[c][2];
                    const std::size_t index = Local(px, py, pz);
                    corner[c].position =
                        origin + Vector3(static_cast<float>(px), static_cast<float>(py), static_cast<float>(pz)) * m_cell;
                    corner[c].value = field[index];
                    corner[c].gradient = gradient(px, py, pz);
                    corner[c].colour = coloured ? tints[index] : Vector4(0.0f);
                }
                for (const auto& tetra : TETRA)
                {
                    int inside[4], outside[4];
                    int insideCount = 0, outsideCount = 0;
                    for (int v : tetra)
                    {
                        if (corner[v].value > level)
                        {
                            inside[insideCount++] = v;
                        }
                        else
                        {
                            outside[outsideCount++] = v;
                        }
                    }
                    // Counts of 0 and 4 match neither branch: the surface misses that tetrahedron.
                    if (insideCount == 1 || insideCount == 3)
                    {
                        // One corner on its own side: one triangle round it.
                        const bool lonelyInside = insideCount == 1;
                        const int lone = lonelyInside ? inside[0] : outside[0];
                        const int* others = lonelyInside ? outside : inside;
                        std::uint32_t v[3];
                        for (int k = 0; k < 3; ++k)
                        {
                            // The lone corner may be on either side, but edge() wants the inside
                            // one first.
                            v[k] = lonelyInside ? edge(corner[lone], corner[others[k]])
                                                : edge(corner[others[k]], corner[lone]);
                        }
                        triangle(v[0], v[1], v[2]);
                    }
                    else if (insideCount == 2)
                    {
                        // Two and two: a quad across the tetrahedron.
                        const std::uint32_t a = edge(corner[inside[0]], corner[outside[0]]);
                        // The order a, b, c, d goes round the quad: each point shares a corner
                        // with the next (inside[0], outside[1], inside[1], outside[0]). Pairing
                        // them otherwise would cross the quad over itself, and the two triangles
                        // below split it along a-c.
                        const std::uint32_t b = edge(corner[inside[0]], corner[outside[1]]);
                        const std::uint32_t c = edge(corner[inside[1]], corner[outside[1]]);
                        const std::uint32_t d = edge(corner[inside[1]], corner[outside[0]]);
                        triangle(a, b, c);
                        triangle(a, c, d);
                    }
                }
            }
        }
    }
}

} // namespace Engine::Fluid
