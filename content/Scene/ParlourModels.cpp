/*
 * Builds a hollow shell cut from a sphere as one mesh. One lambda turns a ring and a segment into
 * a unit direction, and a second lays a vertex grid over those directions, run once for the outer
 * face and once for the inner. A strip then closes the gap at the open edge. All three parts
 * append to the same arrays, so each offsets its indices by the vertex count found when it starts.
 */
#include "content/Scene/ParlourModels.h"

#include "Engine/Base/Maths.h"
#include "Engine/Render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Content::ParlourModels
{

using namespace Engine;

// With the default settings each face has 13 x 33 = 429 vertices and the lip 66, so 924 in all.
// The thickness must stay below the radius, or the inner face shrinks to a point or turns through
// the centre.
std::shared_ptr<Mesh> Bowl(const BowlSettings& settings)
{
    // Both counts are divisors below, so zero must not get through; fewer than three segments
    // would enclose no space.
    const int rings = std::max(2, settings.rings);
    const int segments = std::max(3, settings.segments);
    const float reach = settings.reachDegrees * Maths::DEG_TO_RAD;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;

    // The unit direction at `ring` of `rings` from the back pole and `segment` round it.
    const auto direction = [&](int ring, int segment)
    {
        // Ring 0 puts every segment on the same pole point (0, 0, -1). At 100 degrees the last
        // ring has z = -cos(100) = 0.17, just past the widest part.
        const float a = reach * static_cast<float>(ring) / static_cast<float>(rings);
        const float phi = 2.0f * Maths::PI * static_cast<float>(segment) / static_cast<float>(segments);
        return Vector3(std::sin(a) * std::cos(phi), std::sin(a) * std::sin(phi), -std::cos(a));
    };
    // Adds a grid of (rings + 1) x (segments + 1) vertices; `place` gives position and normal.
    const auto surface = [&](auto place)
    {
        const auto first = static_cast<std::uint32_t>(positions.size());
        for (int r = 0; r <= rings; ++r)
        {
            // The extra column lies on the first but carries u = 1 instead of 0, so the texture
            // does not run backwards across the closing strip.
            for (int s = 0; s <= segments; ++s)
            {
                Vector3 position, normal;
                place(direction(r, s), position, normal);
                positions.push_back(position);
                normals.push_back(normal);
                uvs.push_back({static_cast<float>(s) / static_cast<float>(segments),
                               static_cast<float>(r) / static_cast<float>(rings)});
            }
        }
        const auto at = [&](int r, int s) { return first + static_cast<std::uint32_t>(r * (segments + 1) + s); };
        for (int r = 0; r < rings; ++r)
        {
            for (int s = 0; s < segments; ++s)
            {
                std::uint32_t quad[4] = {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1)};
                // Front faces are wound clockwise seen from the front: cross(b - a, c - a) along the normal.
                const Vector3 n = normals[quad[0]] + normals[quad[2]];
                // Measured on the first triangle, since at the pole corners 0 and 3 coincide and
                // the second has no area.
                const Vector3 winding =
                    glm::cross(positions[quad[1]] - positions[quad[0]], positions[quad[2]] - positions[quad[0]]);
                if (glm::dot(winding, n) < 0.0f)
                {
                    std::swap(quad[1], quad[3]);
                }
                indices.insert(indices.end(), {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]});
            }
        }
    };
    const float outer = settings.radius;
    const float inner = settings.radius - settings.thickness;
    surface(
        [&](Vector3 d, Vector3& p, Vector3& n)
        {
            p = d * outer;
            n = d;
        });
    surface(
        [&](Vector3 d, Vector3& p, Vector3& n)
        {
            p = d * inner;
            // The reversed normal also makes the winding test turn this face's triangles towards
            // the centre.
            n = -d;
        });

    // The lip: a strip round the open edge joining the two faces, facing forward.
    const auto lipFirst = static_cast<std::uint32_t>(positions.size());
    for (int s = 0; s <= segments; ++s)
    {
        const Vector3 d = direction(rings, s);
        const Vector3 lipNormal = glm::normalize(Vector3(0.0f, 0.0f, 1.0f) + d * 0.2f);
        for (const float r : {outer, inner})
        {
            // The edge points are added again rather than shared, because the lip needs its own
            // normals.
            positions.push_back(d * r);
            normals.push_back(lipNormal);
            uvs.push_back({static_cast<float>(s) / static_cast<float>(segments), 1.0f});
        }
    }
    for (int s = 0; s < segments; ++s)
    {
        std::uint32_t quad[4] = {
            lipFirst + static_cast<std::uint32_t>(2 * s), lipFirst + static_cast<std::uint32_t>(2 * s + 1),
            lipFirst + static_cast<std::uint32_t>(2 * s + 3), lipFirst + static_cast<std::uint32_t>(2 * s + 2)};
        const Vector3 winding =
            glm::cross(positions[quad[1]] - positions[quad[0]], positions[quad[2]] - positions[quad[0]]);
        if (glm::dot(winding, normals[quad[0]]) < 0.0f)
        {
            std::swap(quad[1], quad[3]);
        }
        indices.insert(indices.end(), {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]});
    }

    return MeshBuilder::FromArrays("Bowl", std::move(positions), std::move(normals), std::move(uvs),
                                   std::move(indices));
}

} // namespace Content::ParlourModels
