// Turns fluid particles into one continuous surface: each particle spreads a smooth bump over a grid around it,
// and the level set of their sum is cut into triangles (marching tetrahedra), with normals from the field's
// gradient and colours mixed from the particles nearby. Neighbouring particles merge into one smooth skin, a lone
// drop stays a small round bead. The grid is kept in bricks of 8 x 8 x 8 cells made only where particles are, so
// sauce on a cone and a drop on the table far away cost no more than they hold. The fluid renderers draw what it
// makes; it knows nothing of cameras or GPUs.
#pragma once

#include "Engine/Base/Maths.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace Engine::Fluid
{

struct SurfaceSettings
{
    // Reach of a particle's bump, in particle radii; the surface is smoother and fuller with more.
    float reach = 4.0f;
    // The level of the surface, as a share of a lone particle's peak: 0.5 gives a lone drop about 1.8 particle
    // radii across its middle (a bead a little fuller than its particle), lets particles up to about three radii
    // apart flow into one film, and puts the skin of a pool about a radius outside its outer particles.
    float level = 0.5f;
    // Grid cell, in particle radii.
    float cell = 1.0f;
};

struct SurfaceMesh
{
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Colour> colours; // empty when no colours were given
    std::vector<std::uint32_t> indices;

    void Clear()
    {
        positions.clear();
        normals.clear();
        colours.clear();
        indices.clear();
    }
};

class SurfaceMesher
{
public:
    // Builds the surface of the particles at `positions` (radius `particleRadius`) into `mesh`. `colours` is
    // either empty or one colour per particle. Triangles are wound so that (b - a) x (c - a) points out of the
    // fluid.
    void Build(std::span<const Vector3> positions, std::span<const Colour> colours, float particleRadius,
               const SurfaceSettings& settings, SurfaceMesh& mesh);

    // Cells along a brick's edge, and grid points along it with one point of apron on each side (for the
    // gradients at its faces).
    static constexpr int BRICK = 8;
    static constexpr int POINTS = BRICK + 3;

private:
    struct Brick
    {
        int x, y, z; // brick coordinates: its first cell is (x, y, z) * BRICK
        std::size_t first; // of its POINTS^3 values in m_field (and m_colourSum)
    };

    static std::size_t Local(int x, int y, int z)
    {
        return static_cast<std::size_t>(x + 1) +
               static_cast<std::size_t>(POINTS) * (static_cast<std::size_t>(y + 1) + static_cast<std::size_t>(POINTS) * (z + 1));
    }
    int FindOrAddBrick(int bx, int by, int bz, bool coloured);
    void MeshBrick(const Brick& brick, bool coloured, float level, SurfaceMesh& mesh) const;

    float m_cell = 1.0f;
    std::vector<Brick> m_bricks;
    std::unordered_map<std::uint64_t, int> m_lookup; // brick coordinates -> index in m_bricks
    std::vector<float> m_field;
    std::vector<Vector4> m_colourSum; // rgb weighted by each bump, and the weight
};

} // namespace Engine::Fluid
