#include "Engine/Render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

namespace
{

// Collects vertices and clockwise-front triangles. A quad is given by its corners as seen from the front:
// bottom-left, top-left, top-right, bottom-right.
class Builder
{
public:
    std::uint32_t Add(const Vector3& position, const Vector3& normal, const Vector2& uv)
    {
        m_positions.push_back(position);
        m_normals.push_back(glm::normalize(normal));
        m_uvs.push_back(uv);
        return static_cast<std::uint32_t>(m_positions.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { m_indices.insert(m_indices.end(), {a, b, c}); }
    void Quad(std::uint32_t bottomLeft, std::uint32_t topLeft, std::uint32_t topRight, std::uint32_t bottomRight)
    {
        Triangle(bottomLeft, topLeft, topRight);
        Triangle(bottomLeft, topRight, bottomRight);
    }
    std::uint32_t Next() const { return static_cast<std::uint32_t>(m_positions.size()); }

    // Mirrors the mesh in y (positions, normals) and turns the triangles round so they still face out.
    void MirrorY()
    {
        for (Vector3& p : m_positions)
        {
            p.y = -p.y;
        }
        for (Vector3& n : m_normals)
        {
            n.y = -n.y;
        }
        for (size_t i = 0; i + 2 < m_indices.size(); i += 3)
        {
            std::swap(m_indices[i + 1], m_indices[i + 2]);
        }
    }

    std::shared_ptr<Mesh> Finish(std::string name)
    {
        auto mesh = std::make_shared<Mesh>(std::move(name));
        const size_t count = m_positions.size();
        mesh->SetVertices(std::move(m_positions));
        mesh->SetNormals(std::move(m_normals));
        mesh->SetUvs(1, m_uvs);
        mesh->SetUvs(0, std::move(m_uvs));
        mesh->SetColours(std::vector<Colour>(count, Colour(1.0f)));
        mesh->SetTriangles(std::move(m_indices));
        return mesh;
    }

private:
    std::vector<Vector3> m_positions;
    std::vector<Vector3> m_normals;
    std::vector<Vector2> m_uvs;
    std::vector<std::uint32_t> m_indices;
};

// The outward direction at longitude `angle` (radians) about y; angle 0 faces -z, towards a camera at the origin
// looking along +z, and the angle grows to that camera's right.
Vector3 Radial(float angle)
{
    return {std::sin(angle), 0.0f, -std::cos(angle)};
}

float Fraction(int i, int count)
{
    return static_cast<float>(i) / static_cast<float>(count);
}

// A latitude-longitude surface: rows from bottom to top, each row a ring of segments + 1 vertices (the seam is
// doubled so u runs 0..1). Rows whose radius is zero are poles: their quads collapse into one triangle.
struct LatitudeRow
{
    float radius; // distance from the y axis
    float y;      // height of the row
    // normal = radial * normalRadial + (0, normalY, 0)
    float normalRadial;
    float normalY;
    float v;
};

void AddLatitudeSurface(Builder& builder, const std::vector<LatitudeRow>& rows, int segments)
{
    const std::uint32_t first = builder.Next();
    for (const LatitudeRow& row : rows)
    {
        const bool pole = row.radius == 0.0f;
        for (int i = 0; i <= segments; ++i)
        {
            // A pole vertex takes the middle of its segment, so the texture does not twist into the tip.
            const float u = pole ? std::min(1.0f, (static_cast<float>(i) + 0.5f) / static_cast<float>(segments))
                                 : Fraction(i, segments);
            const Vector3 radial = Radial(u * 2.0f * Maths::PI);
            const Vector3 normal = radial * row.normalRadial + Vector3(0.0f, row.normalY, 0.0f);
            builder.Add(radial * row.radius + Vector3(0.0f, row.y, 0.0f), normal, {u, row.v});
        }
    }
    const auto at = [&](size_t row, int i)
    { return first + static_cast<std::uint32_t>(row * static_cast<size_t>(segments + 1) + static_cast<size_t>(i)); };
    for (size_t row = 0; row + 1 < rows.size(); ++row)
    {
        const bool bottomPole = rows[row].radius == 0.0f;
        const bool topPole = rows[row + 1].radius == 0.0f;
        for (int i = 0; i < segments; ++i)
        {
            const std::uint32_t bl = at(row, i), br = at(row, i + 1), tl = at(row + 1, i), tr = at(row + 1, i + 1);
            if (!bottomPole)
            {
                builder.Triangle(bl, tr, br);
            }
            if (!topPole)
            {
                builder.Triangle(bl, tl, tr);
            }
        }
    }
}

// A flat disc facing up (+y) or down at height y, with planar UVs.
void AddDisc(Builder& builder, float radius, float y, int segments, bool facingUp)
{
    const Vector3 normal(0.0f, facingUp ? 1.0f : -1.0f, 0.0f);
    const std::uint32_t centre = builder.Add({0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
    const std::uint32_t ring = builder.Next();
    for (int i = 0; i <= segments; ++i)
    {
        const Vector3 radial = Radial(Fraction(i, segments) * 2.0f * Maths::PI);
        builder.Add(radial * radius + Vector3(0.0f, y, 0.0f), normal,
                    {0.5f + radial.x * 0.5f, 0.5f + (facingUp ? radial.z : -radial.z) * 0.5f});
    }
    for (int i = 0; i < segments; ++i)
    {
        const std::uint32_t a = ring + static_cast<std::uint32_t>(i), b = a + 1;
        // Seen from above, growing angles turn anticlockwise.
        if (facingUp)
        {
            builder.Triangle(centre, b, a);
        }
        else
        {
            builder.Triangle(centre, a, b);
        }
    }
}

// Index of the axis a unit axis vector points along.
int AxisOf(const Vector3& axis)
{
    return axis.x != 0.0f ? 0 : (axis.y != 0.0f ? 1 : 2);
}

// The faces of a box centred on the origin. Each face is a grid whose lines lie at `lines[axis]` (world
// coordinates along that axis, ascending); `shape` moves each point of the box's surface to its final place and
// gives its normal. Faces are wound clockwise as a viewer in front of them sees them.
template <typename Shape>
void AddBoxFaces(Builder& builder, const Vector3& halfSize, const std::vector<float> (&lines)[3], Shape shape)
{
    struct Face
    {
        Vector3 normal, right, up;
    };
    // right = up x forward, for a viewer looking along -normal.
    const Face faces[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  // front, seen by a camera looking along +z
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  // back
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   // right
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, // left
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   // top, seen from above with +z up the picture
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, // bottom
    };
    for (const Face& face : faces)
    {
        const int rightAxis = AxisOf(face.right), upAxis = AxisOf(face.up), normalAxis = AxisOf(face.normal);
        const std::vector<float>& across = lines[rightAxis];
        const std::vector<float>& along = lines[upAxis];
        const int n = static_cast<int>(across.size());
        const int m = static_cast<int>(along.size());
        const std::uint32_t first = builder.Next();
        for (int j = 0; j < m; ++j)
        {
            for (int i = 0; i < n; ++i)
            {
                // Walking i forward moves along `right`, which may be a negative axis.
                const float a = face.right[rightAxis] * across[static_cast<size_t>(i)];
                const float b = face.up[upAxis] * along[static_cast<size_t>(j)];
                Vector3 onBox{0.0f};
                onBox[normalAxis] = face.normal[normalAxis] * halfSize[normalAxis];
                onBox[rightAxis] = a;
                onBox[upAxis] = b;
                Vector3 position{0.0f};
                Vector3 normal{0.0f};
                shape(onBox, face.normal, position, normal);
                const Vector2 uv{(across[static_cast<size_t>(i)] / halfSize[rightAxis] + 1.0f) * 0.5f,
                                 (along[static_cast<size_t>(j)] / halfSize[upAxis] + 1.0f) * 0.5f};
                builder.Add(position, normal, glm::clamp(uv, Vector2(0.0f), Vector2(1.0f)));
            }
        }
        const auto at = [&](int x, int y) { return first + static_cast<std::uint32_t>(x + y * n); };
        for (int j = 0; j + 1 < m; ++j)
        {
            for (int i = 0; i + 1 < n; ++i)
            {
                builder.Quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
            }
        }
    }
}

} // namespace

std::shared_ptr<Mesh> MeshBuilder::Sphere(const SphereSettings& settings)
{
    const int segments = std::max(3, settings.segments);
    const int rings = std::max(2, settings.rings);
    std::vector<LatitudeRow> rows;
    for (int j = 0; j <= rings; ++j)
    {
        const float latitude = (Fraction(j, rings) - 0.5f) * Maths::PI;
        const bool pole = j == 0 || j == rings;
        const float c = pole ? 0.0f : std::cos(latitude);
        const float s = pole ? (j == 0 ? -1.0f : 1.0f) : std::sin(latitude);
        rows.push_back({c * settings.radius, s * settings.radius, c, s, Fraction(j, rings)});
    }
    Builder builder;
    AddLatitudeSurface(builder, rows, segments);
    return builder.Finish("Sphere");
}

std::shared_ptr<Mesh> MeshBuilder::Box(const BoxSettings& settings)
{
    const Vector3 half = settings.size * 0.5f;
    const std::vector<float> lines[3] = {{-half.x, half.x}, {-half.y, half.y}, {-half.z, half.z}};
    Builder builder;
    AddBoxFaces(builder, half, lines,
                [](const Vector3& onBox, const Vector3& faceNormal, Vector3& position, Vector3& normal)
                {
                    position = onBox;
                    normal = faceNormal;
                });
    return builder.Finish("Box");
}

std::shared_ptr<Mesh> MeshBuilder::Grid(const GridSettings& settings)
{
    const int w = std::max(1, settings.cells.x);
    const int h = std::max(1, settings.cells.y);
    Builder builder;
    for (int j = 0; j <= h; ++j)
    {
        for (int i = 0; i <= w; ++i)
        {
            const float u = Fraction(i, w), v = Fraction(j, h);
            builder.Add({(u - 0.5f) * settings.size.x, 0.0f, (v - 0.5f) * settings.size.y}, {0, 1, 0}, {u, v});
        }
    }
    // Seen from above, +x is to the right and +z up the picture.
    const auto at = [w](int i, int j) { return static_cast<std::uint32_t>(i + j * (w + 1)); };
    for (int j = 0; j < h; ++j)
    {
        for (int i = 0; i < w; ++i)
        {
            builder.Quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
        }
    }
    return builder.Finish("Grid");
}

std::shared_ptr<Mesh> MeshBuilder::Cylinder(const CylinderSettings& settings)
{
    const int segments = std::max(3, settings.segments);
    const float half = settings.height * 0.5f;
    Builder builder;
    AddLatitudeSurface(builder, {{settings.radius, -half, 1.0f, 0.0f, 0.0f}, {settings.radius, half, 1.0f, 0.0f, 1.0f}},
                       segments);
    if (settings.caps)
    {
        AddDisc(builder, settings.radius, half, segments, true);
        AddDisc(builder, settings.radius, -half, segments, false);
    }
    return builder.Finish("Cylinder");
}

std::shared_ptr<Mesh> MeshBuilder::Cone(const ConeSettings& settings)
{
    const int segments = std::max(3, settings.segments);
    const float height = std::abs(settings.height);
    const float half = height * 0.5f;
    const float slant = std::sqrt(height * height + settings.radius * settings.radius);
    // Perpendicular to the slant: out by the height, up by the radius.
    const float normalRadial = slant > 0.0f ? height / slant : 1.0f;
    const float normalY = slant > 0.0f ? settings.radius / slant : 0.0f;
    Builder builder;
    AddLatitudeSurface(
        builder, {{settings.radius, -half, normalRadial, normalY, 0.0f}, {0.0f, half, normalRadial, normalY, 1.0f}},
        segments);
    if (settings.cap)
    {
        AddDisc(builder, settings.radius, -half, segments, false);
    }
    if (settings.height < 0.0f)
    {
        builder.MirrorY();
    }
    return builder.Finish("Cone");
}

std::shared_ptr<Mesh> MeshBuilder::Capsule(const CapsuleSettings& settings)
{
    const int segments = std::max(3, settings.segments);
    const int capRings = std::max(1, settings.capRings);
    const float radius = settings.radius;
    const float height = std::max(settings.height, 2.0f * radius);
    const float halfCylinder = height * 0.5f - radius;
    std::vector<LatitudeRow> rows;
    // Bottom half-sphere from its pole up to the equator, then the top one from the equator to its pole.
    for (int half = 0; half < 2; ++half)
    {
        for (int j = 0; j <= capRings; ++j)
        {
            const float t = Fraction(j, capRings);
            const float latitude = (half == 0 ? t - 1.0f : t) * Maths::PI * 0.5f;
            const bool pole = (half == 0 && j == 0) || (half == 1 && j == capRings);
            const float c = pole ? 0.0f : std::cos(latitude);
            const float s = pole ? (half == 0 ? -1.0f : 1.0f) : std::sin(latitude);
            const float y = s * radius + (half == 0 ? -halfCylinder : halfCylinder);
            rows.push_back({c * radius, y, c, s, height > 0.0f ? (y + height * 0.5f) / height : 0.5f});
        }
    }
    Builder builder;
    AddLatitudeSurface(builder, rows, segments);
    return builder.Finish("Capsule");
}

std::shared_ptr<Mesh> MeshBuilder::Torus(const TorusSettings& settings)
{
    const int segments = std::max(3, settings.segments);
    const int tubeSegments = std::max(3, settings.tubeSegments);
    Builder builder;
    for (int k = 0; k <= tubeSegments; ++k)
    {
        const float tubeAngle = Fraction(k, tubeSegments) * 2.0f * Maths::PI;
        for (int i = 0; i <= segments; ++i)
        {
            const Vector3 radial = Radial(Fraction(i, segments) * 2.0f * Maths::PI);
            const Vector3 normal = radial * std::cos(tubeAngle) + Vector3(0.0f, std::sin(tubeAngle), 0.0f);
            builder.Add(radial * settings.radius + normal * settings.tubeRadius, normal,
                        {Fraction(i, segments), Fraction(k, tubeSegments)});
        }
    }
    const auto at = [segments](int i, int k) { return static_cast<std::uint32_t>(i + k * (segments + 1)); };
    for (int k = 0; k < tubeSegments; ++k)
    {
        for (int i = 0; i < segments; ++i)
        {
            builder.Quad(at(i, k), at(i, k + 1), at(i + 1, k + 1), at(i + 1, k));
        }
    }
    return builder.Finish("Torus");
}

std::shared_ptr<Mesh> MeshBuilder::RoundedBox(const RoundedBoxSettings& settings)
{
    const Vector3 half = settings.size * 0.5f;
    const float radius = Maths::Clamp(settings.cornerRadius, 0.0f, std::min({half.x, half.y, half.z}));
    const int bands = std::max(1, settings.cornerSegments);
    const Vector3 inner = half - Vector3(radius);
    // Along each axis: the rounded band at the low end, the flat middle as one span, the band at the high end.
    std::vector<float> lines[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        for (int k = 0; k <= bands; ++k)
        {
            lines[axis].push_back(-half[axis] + radius * Fraction(k, bands));
        }
        for (int k = 0; k <= bands; ++k)
        {
            const float line = inner[axis] + radius * Fraction(k, bands);
            if (line > lines[axis].back() + 1e-6f)
            {
                lines[axis].push_back(line);
            }
        }
    }
    Builder builder;
    AddBoxFaces(builder, half, lines,
                [&](const Vector3& onBox, const Vector3& faceNormal, Vector3& position, Vector3& normal)
                {
                    // Pushed out from the inner box by the radius: flat in the middle, round over the edges.
                    const Vector3 core = glm::clamp(onBox, -inner, inner);
                    const Vector3 out = onBox - core;
                    const float length = glm::length(out);
                    normal = length > 1e-9f ? out / length : faceNormal;
                    position = radius > 0.0f ? core + normal * radius : onBox;
                });
    return builder.Finish("RoundedBox");
}

std::shared_ptr<Mesh> MeshBuilder::Quad(const QuadSettings& settings)
{
    Builder builder;
    const Vector2 low = -settings.pivot * settings.size;
    const Vector2 high = low + settings.size;
    const Vector3 normal(0.0f, 0.0f, -1.0f);
    const std::uint32_t bl = builder.Add({low.x, low.y, 0.0f}, normal, {0, 0});
    const std::uint32_t tl = builder.Add({low.x, high.y, 0.0f}, normal, {0, 1});
    const std::uint32_t tr = builder.Add({high.x, high.y, 0.0f}, normal, {1, 1});
    const std::uint32_t br = builder.Add({high.x, low.y, 0.0f}, normal, {1, 0});
    builder.Quad(bl, tl, tr, br);
    return builder.Finish("Quad");
}

std::shared_ptr<Mesh> MeshBuilder::FromArrays(const std::string& name, std::vector<Vector3> positions,
                                              std::vector<Vector3> normals, std::vector<Vector2> uvs,
                                              std::vector<std::uint32_t> indices)
{
    auto mesh = std::make_shared<Mesh>(name);
    const size_t count = positions.size();
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUvs(1, uvs);
    mesh->SetUvs(0, std::move(uvs));
    mesh->SetColours(std::vector<Colour>(count, Colour(1.0f)));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

} // namespace Engine
