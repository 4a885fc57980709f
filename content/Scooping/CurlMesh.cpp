/*
 * Builds the curl as a grid of vertices swept along an inward spiral, then joins neighbouring grid
 * points into triangles. Rows follow the strip from the outer edge to the tip and columns cross
 * its width, and the index pass relies on that vertex order.
 */
#include "content/Scooping/CurlMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace Engine;

namespace Content::Scooping
{

std::shared_ptr<Mesh> CurlMesh(const CurlSettings& settings)
{
    // The lower limits keep the divisions by these counts away from zero and leave at least one
    // quad to draw.
    const int along = std::max(2, settings.segmentsAlong);
    const int across = std::max(1, settings.segmentsAcross);
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    positions.reserve(static_cast<size_t>(along + 1) * static_cast<size_t>(across + 1));
    for (int i = 0; i <= along; ++i)
    {
        const float s = static_cast<float>(i) / static_cast<float>(along);
        // Rolling inwards from the outer edge; the radius shrinks evenly with the angle (an Archimedean spiral).
        const float angle = -s * settings.turns * 2.0f * Maths::PI;
        // With the default radii 0.5 and 0.12, halfway along (s = 0.5) the radius is 0.31.
        const float radius = settings.outerRadius + (settings.innerRadius - settings.outerRadius) * s;
        const Vector3 outward(std::cos(angle), 0.0f, std::sin(angle));
        for (int j = 0; j <= across; ++j)
        {
            const float t = static_cast<float>(j) / static_cast<float>(across);
            positions.emplace_back(outward.x * radius, (t - 0.5f) * settings.width, outward.z * radius);
            // The normal points straight out from the axis, ignoring the spiral's slight inward
            // slope; it already has unit length.
            normals.push_back(outward);
            uvs.emplace_back(s, t);
        }
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(static_cast<size_t>(along) * static_cast<size_t>(across) * 6);
    // A row holds across + 1 vertices, so with 6 segments across at(1, 0) is 7.
    const auto at = [across](int i, int j) { return static_cast<std::uint32_t>(i * (across + 1) + j); };
    for (int i = 0; i < along; ++i)
    {
        for (int j = 0; j < across; ++j)
        {
            // Clockwise seen from outside the roll; the curl material draws both sides.
            indices.insert(indices.end(),
                           {at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    auto mesh = std::make_shared<Mesh>("Curl");
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    // This call must come first, because the next one moves the array away.
    mesh->SetUvs(0, uvs);
    mesh->SetUvs(1, std::move(uvs));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

} // namespace Content::Scooping
