/*
 * Generates two small meshes in code: a round-ended tube bent along part of a circle, and a thin
 * disc whose top can be cut off straight. Both gather vertices and indices in a MeshData, which
 * turns each triangle to agree with its normals, and then hand the arrays to MeshBuilder. The
 * shape code therefore has to get positions and outward normals right, but not the order of a
 * triangle's corners. Both shapes lie in the xy plane, with their thickness along z.
 */
#include "content/Characters/CustomerMeshes.h"

#include "Engine/Base/Maths.h"
#include "Engine/Render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Content::Customers
{

using namespace Engine;

namespace
{

struct MeshData
{
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;

    // Returns the new vertex's index for use in Triangle. The normal may have any length except
    // zero, which cannot be normalised.
    std::uint32_t Add(const Vector3& position, const Vector3& normal, const Vector2& uv)
    {
        positions.push_back(position);
        normals.push_back(glm::normalize(normal));
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }

    // Front faces are wound so that cross(b - a, c - a) points along their normal.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        // Only the sign of the dot product matters, so the sum of the three normals serves without
        // averaging. A triangle of no area gives 0 and keeps its order.
        const Vector3 n = normals[a] + normals[b] + normals[c];
        const Vector3 winding = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (glm::dot(winding, n) < 0.0f)
        {
            std::swap(b, c);
        }
        indices.insert(indices.end(), {a, b, c});
    }

    // A lattice of (rows + 1) x (columns + 1) vertices made by `place`, joined into quads.
    template <typename Place>
    void Lattice(int rows, int columns, Place&& place)
    {
        // Indices are offset by the vertices already present, so several lattices can share one
        // mesh, as the tube and its caps do.
        const auto first = static_cast<std::uint32_t>(positions.size());
        for (int r = 0; r <= rows; ++r)
        {
            for (int c = 0; c <= columns; ++c)
            {
                Vector3 position, normal;
                place(r, c, position, normal);
                Add(position, normal,
                    {static_cast<float>(c) / static_cast<float>(columns),
                     static_cast<float>(r) / static_cast<float>(rows)});
            }
        }
        // Vertices lie row by row: with 3 columns a row holds 4, so at(1, 2) is first + 6.
        const auto at = [&](int r, int c) { return first + static_cast<std::uint32_t>(r * (columns + 1) + c); };
        for (int r = 0; r < rows; ++r)
        {
            for (int c = 0; c < columns; ++c)
            {
                // Degenerate quads (at a cap's tip) still make one good triangle each.
                Triangle(at(r, c), at(r + 1, c), at(r + 1, c + 1));
                Triangle(at(r, c), at(r + 1, c + 1), at(r, c + 1));
            }
        }
    }

    // Moves the arrays out, so this must be the last call on the MeshData.
    std::shared_ptr<Mesh> Finish(const char* name)
    {
        return MeshBuilder::FromArrays(name, std::move(positions), std::move(normals), std::move(uvs),
                                       std::move(indices));
    }
};

} // namespace

// The bend is centred on the lowest point of the circle, at -90 degrees. A sweep of 180 runs from
// -180 to 0 degrees, a U open at the top.
std::shared_ptr<Mesh> Arc(const ArcSettings& settings)
{
    const int segments = std::max(2, settings.segments);
    const int around = std::max(3, settings.tubeSegments);
    const float sweep = settings.sweepDegrees * Maths::DEG_TO_RAD;
    const float start = -0.5f * Maths::PI - 0.5f * sweep;
    const Vector3 z{0.0f, 0.0f, 1.0f};
    MeshData data;

    // The tube's cross-section is spanned by the radial direction and z, both square to the bend,
    // so the result is already of unit length. Column `around` repeats column 0 in place, which
    // lets u run to a full 1 at the seam.
    const auto ringNormal = [&](float theta, int c)
    {
        const float phi = 2.0f * Maths::PI * static_cast<float>(c) / static_cast<float>(around);
        const Vector3 radial{std::cos(theta), std::sin(theta), 0.0f};
        return radial * std::cos(phi) + z * std::sin(phi);
    };
    const auto centre = [&](float theta) { return settings.radius * Vector3(std::cos(theta), std::sin(theta), 0.0f); };

    data.Lattice(segments, around,
                 [&](int r, int c, Vector3& position, Vector3& normal)
                 {
                     const float theta = start + sweep * static_cast<float>(r) / static_cast<float>(segments);
                     normal = ringNormal(theta, c);
                     position = centre(theta) + settings.tubeRadius * normal;
                 });

    // Half spheres close the two ends, bulging along the bend's direction there.
    const int capRings = 4;
    for (const bool atStart : {true, false})
    {
        const float theta = atStart ? start : start + sweep;
        // The derivative of the circle points along increasing theta, which is outward at the far
        // end but into the tube at the start, hence the flip.
        const Vector3 tangent = Vector3(-std::sin(theta), std::cos(theta), 0.0f) * (atStart ? -1.0f : 1.0f);
        data.Lattice(capRings, around,
                     [&](int r, int c, Vector3& position, Vector3& normal)
                     {
                         // Alpha goes from 0 to 90 degrees in steps of 22.5. Row 0 matches the
                         // tube's end ring in position and normal, so no crease shows; the last
                         // row closes to a point.
                         const float alpha = 0.5f * Maths::PI * static_cast<float>(r) / static_cast<float>(capRings);
                         normal = ringNormal(theta, c) * std::cos(alpha) + tangent * std::sin(alpha);
                         position = centre(theta) + settings.tubeRadius * normal;
                     });
    }
    return data.Finish("Arc");
}

// The radius must be above zero, since the cut's angle and the texture coordinates divide by it.
std::shared_ptr<Mesh> Plate(const PlateSettings& settings)
{
    const int segments = std::max(3, settings.segments);
    const float radius = settings.radius;
    // The upper bound keeps asin within its domain; the lower one leaves a sliver, because at
    // -radius all outline points would coincide.
    const float cut = Maths::Clamp(settings.cut, -radius * 0.95f, radius);
    // With radius 2 and cut 1 this is 30 degrees, so the outline runs from 150 to 390 degrees and
    // both ends sit at y = 1.
    const float theta0 = std::asin(cut / radius);
    // The part of the circle below the cut, going round through its bottom.
    const float from = Maths::PI - theta0;
    const float to = 2.0f * Maths::PI + theta0;
    const bool whole = cut >= radius * 0.999f;
    std::vector<Vector2> outline;
    // An uncut circle ends where it began, so its last point is dropped; a repeated point would
    // give the rim an edge of zero length with no normal. A cut one needs both ends.
    const int count = whole ? segments : segments + 1;
    for (int i = 0; i < count; ++i)
    {
        const float theta = from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
        outline.push_back(radius * Vector2(std::cos(theta), std::sin(theta)));
    }
    // The fans start from the outline's mean, not the circle's centre, which lies outside the
    // shape when the cut is below zero.
    Vector2 middle{0.0f};
    for (const Vector2& p : outline)
    {
        middle += p;
    }
    middle /= static_cast<float>(outline.size());

    const float half = 0.5f * settings.thickness;
    const auto uv = [&](const Vector2& p) { return Vector2(0.5f + 0.5f * p.x / radius, 0.5f + 0.5f * p.y / radius); };
    MeshData data;
    // The front (facing -z) and the back, as fans round the middle.
    for (const float side : {-1.0f, 1.0f})
    {
        const Vector3 normal{0.0f, 0.0f, side};
        const std::uint32_t centre = data.Add({middle, side * half}, normal, uv(middle));
        const auto first = static_cast<std::uint32_t>(data.positions.size());
        for (const Vector2& p : outline)
        {
            data.Add({p, side * half}, normal, uv(p));
        }
        const auto n = static_cast<std::uint32_t>(outline.size());
        for (std::uint32_t i = 0; i < n; ++i)
        {
            // The modulo joins the last point to the first, which on a cut plate is the straight
            // top edge.
            data.Triangle(centre, first + i, first + (i + 1) % n);
        }
    }
    // The rim, each edge with its own outward normal, leaning a little forward so the edge catches the light.
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vector2 a = outline[i];
        const Vector2 b = outline[(i + 1) % n];
        const Vector2 edge = b - a;
        // A perpendicular of the edge, turned if needed to point away from the middle.
        Vector2 out = glm::normalize(Vector2(edge.y, -edge.x));
        if (glm::dot(out, (a + b) * 0.5f - middle) < 0.0f)
        {
            out = -out;
        }
        const Vector3 normal = glm::normalize(Vector3(out, -0.3f));
        // Each edge gets four vertices of its own, so the rim's normals are not blended with the
        // faces or with neighbouring edges.
        const std::uint32_t a0 = data.Add({a, -half}, normal, uv(a));
        const std::uint32_t b0 = data.Add({b, -half}, normal, uv(b));
        const std::uint32_t a1 = data.Add({a, half}, normal, uv(a));
        const std::uint32_t b1 = data.Add({b, half}, normal, uv(b));
        data.Triangle(a0, b0, b1);
        data.Triangle(a0, b1, a1);
    }
    return data.Finish("Plate");
}

} // namespace Content::Customers
