// [SECTION] Meshes: turned profiles and the star
// [SECTION] Textures: the label, the jar's sprinkles
// [SECTION] The squeeze bottle
// [SECTION] The shaker
#include "content/Toppings/ToppingModels.h"

#include "content/Scene/ParlourTextures.h"

#include "Engine/Base/Random.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Content::ToppingModels
{

using namespace Engine;

namespace
{

// Two triangles of a quad, wound so that they face along `outward` (the engine's front faces: (b - a) x (c - a)
// along the normal).
void AddQuad(std::vector<std::uint32_t>& indices, const std::vector<Vector3>& positions, std::uint32_t a,
             std::uint32_t b, std::uint32_t c, std::uint32_t d, const Vector3& outward)
{
    Vector3 winding = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (glm::dot(winding, winding) < 1e-14f)
    {
        // The quad's first corner sits on the axis: judge by its other triangle.
        winding = glm::cross(positions[c] - positions[a], positions[d] - positions[a]);
    }
    if (glm::dot(winding, outward) < 0.0f)
    {
        std::swap(b, d);
    }
    indices.insert(indices.end(), {a, b, c, a, c, d});
}

} // namespace

// --- [SECTION] Meshes: turned profiles and the star --------------------------------------------------------------

std::shared_ptr<Mesh> Lathe(const std::vector<ProfilePoint>& profile, int segments)
{
    segments = std::max(3, segments);
    const int count = static_cast<int>(profile.size());
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;
    if (count < 2)
    {
        return MeshBuilder::FromArrays("Lathe", positions, normals, uvs, indices);
    }

    // Along the profile: the length so far (for v) and the outward normal in the profile's plane. A point given
    // twice is a crease: each copy takes the direction of its own side only.
    std::vector<float> along(static_cast<size_t>(count), 0.0f);
    for (int i = 1; i < count; ++i)
    {
        const Vector2 step{profile[static_cast<size_t>(i)].radius - profile[static_cast<size_t>(i - 1)].radius,
                           profile[static_cast<size_t>(i)].height - profile[static_cast<size_t>(i - 1)].height};
        along[static_cast<size_t>(i)] = along[static_cast<size_t>(i - 1)] + glm::length(step);
    }
    const float total = std::max(along.back(), 1e-6f);
    const auto direction = [&](int from, int to) -> Vector2
    {
        if (from < 0 || to >= count)
        {
            return Vector2(0.0f);
        }
        const Vector2 d{profile[static_cast<size_t>(to)].radius - profile[static_cast<size_t>(from)].radius,
                        profile[static_cast<size_t>(to)].height - profile[static_cast<size_t>(from)].height};
        const float length = glm::length(d);
        return length > 1e-6f ? d / length : Vector2(0.0f);
    };
    for (int i = 0; i < count; ++i)
    {
        const Vector2 before = direction(i - 1, i);
        const Vector2 after = direction(i, i + 1);
        // A crease (this point repeats a neighbour) leaves that side's direction at zero.
        Vector2 tangent = before + after;
        if (glm::dot(tangent, tangent) < 1e-12f)
        {
            tangent = after != Vector2(0.0f) ? after : before;
        }
        tangent = glm::normalize(tangent);
        const Vector2 normal{tangent.y, -tangent.x};
        const ProfilePoint& point = profile[static_cast<size_t>(i)];
        for (int s = 0; s <= segments; ++s)
        {
            const float phi = 2.0f * Maths::PI * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(phi), sn = std::sin(phi);
            positions.emplace_back(point.radius * c, point.height, point.radius * sn);
            normals.push_back(glm::normalize(Vector3(normal.x * c, normal.y, normal.x * sn)));
            uvs.emplace_back(static_cast<float>(s) / static_cast<float>(segments),
                             along[static_cast<size_t>(i)] / total);
        }
    }
    const auto at = [&](int i, int s) { return static_cast<std::uint32_t>(i * (segments + 1) + s); };
    for (int i = 0; i + 1 < count; ++i)
    {
        // Two copies of one point make no band.
        if (along[static_cast<size_t>(i + 1)] - along[static_cast<size_t>(i)] < 1e-6f)
        {
            continue;
        }
        for (int s = 0; s < segments; ++s)
        {
            const Vector3 outward = normals[at(i, s)] + normals[at(i + 1, s + 1)];
            AddQuad(indices, positions, at(i, s), at(i + 1, s), at(i + 1, s + 1), at(i, s + 1), outward);
        }
    }
    return MeshBuilder::FromArrays("Lathe", std::move(positions), std::move(normals), std::move(uvs),
                                   std::move(indices));
}

std::shared_ptr<Mesh> Star(float outerRadius, float innerRadius, float thickness)
{
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;
    const auto triangle = [&](Vector3 a, Vector3 b, Vector3 c, const Vector3& outward)
    {
        Vector3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, outward) < 0.0f)
        {
            std::swap(b, c);
            n = -n;
        }
        n = glm::normalize(n);
        const auto first = static_cast<std::uint32_t>(positions.size());
        for (const Vector3& p : {a, b, c})
        {
            positions.push_back(p);
            normals.push_back(n);
            uvs.emplace_back(p.x / (2.0f * outerRadius) + 0.5f, p.z / (2.0f * outerRadius) + 0.5f);
        }
        indices.insert(indices.end(), {first, first + 1, first + 2});
    };
    // Ten points round the outline, alternately out and in; each face rises to a ridge in the middle.
    const float half = thickness * 0.5f;
    const Vector3 top{0.0f, half + thickness * 0.45f, 0.0f};
    const Vector3 bottom{0.0f, -half - thickness * 0.45f, 0.0f};
    std::vector<Vector3> outline;
    for (int i = 0; i < 10; ++i)
    {
        const float angle = Maths::PI * 0.5f + static_cast<float>(i) * Maths::PI / 5.0f;
        const float r = i % 2 == 0 ? outerRadius : innerRadius;
        outline.emplace_back(r * std::cos(angle), 0.0f, r * std::sin(angle));
    }
    for (int i = 0; i < 10; ++i)
    {
        const Vector3 a = outline[static_cast<size_t>(i)];
        const Vector3 b = outline[static_cast<size_t>((i + 1) % 10)];
        const Vector3 up{0.0f, half, 0.0f};
        const Vector3 side = glm::normalize(a + b);
        triangle(a + up, b + up, top, Vector3(0.0f, 1.0f, 0.0f) + side * 0.2f);
        triangle(a - up, b - up, bottom, Vector3(0.0f, -1.0f, 0.0f) + side * 0.2f);
        const Vector3 edge = glm::cross(b - a, Vector3(0.0f, 1.0f, 0.0f));
        const Vector3 outward = glm::dot(edge, side) >= 0.0f ? edge : -edge;
        triangle(a - up, b - up, b + up, outward);
        triangle(a - up, b + up, a + up, outward);
    }
    return MeshBuilder::FromArrays("Star", std::move(positions), std::move(normals), std::move(uvs),
                                   std::move(indices));
}

std::shared_ptr<Mesh> Leaf(float length, float width)
{
    // Rows along the leaf, each an arc across it: widest a little before the middle, cupped along the midrib.
    constexpr int along = 10, across = 6;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;
    for (int side = 0; side < 2; ++side)
    {
        const auto first = static_cast<std::uint32_t>(positions.size());
        const float facing = side == 0 ? 1.0f : -1.0f;
        for (int i = 0; i <= along; ++i)
        {
            const float t = static_cast<float>(i) / along;
            const float half = 0.5f * width * std::sin(Maths::PI * std::pow(t, 0.8f));
            for (int j = 0; j <= across; ++j)
            {
                const float s = static_cast<float>(j) / across * 2.0f - 1.0f;
                const float z = s * half;
                // Cupped: the edges stand up a little from the midrib, and the tip droops.
                const float y = 0.35f * width * s * s * (half / (0.5f * width + 1e-6f)) - 0.15f * width * t * t;
                positions.emplace_back(t * length, y + facing * 0.002f, z);
                normals.push_back(glm::normalize(Vector3(0.0f, facing, -facing * 0.6f * s)));
                uvs.emplace_back(t, 0.5f + 0.5f * s);
            }
        }
        const auto at = [&](int i, int j) { return first + static_cast<std::uint32_t>(i * (across + 1) + j); };
        for (int i = 0; i < along; ++i)
        {
            for (int j = 0; j < across; ++j)
            {
                AddQuad(indices, positions, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1),
                        Vector3(0.0f, facing, 0.0f));
            }
        }
    }
    return MeshBuilder::FromArrays("Leaf", std::move(positions), std::move(normals), std::move(uvs),
                                   std::move(indices));
}

// --- [SECTION] Textures: the label, the jar's sprinkles ----------------------------------------------------------

namespace
{

std::shared_ptr<Texture> Paint(const char* name, int width, int height,
                               const std::function<Colour(float, float)>& shade)
{
    return Texture::Paint({.name = name,
                           .width = width,
                           .height = height,
                           .mipmaps = true,
                           .filter = TextureFilter::Trilinear,
                           .wrap = TextureWrap::Repeat},
                          shade);
}

const Colour LABEL_PAPER{1.0f, 0.98f, 0.94f, 1.0f};
// The label's place on the bottle's body.
constexpr float LABEL_RADIUS = 0.537f;
constexpr float LABEL_BOTTOM = -2.72f;
constexpr float LABEL_TOP = -1.78f;

// The label round the bottle: cream paper edged in the sauce's deep shade, and a drop of the sauce with a shine
// on the side that faces the camera while the bottle pours (-z, a quarter of the way round before u = 1).
std::shared_ptr<Texture> LabelTexture(const Colour& sauce, float circumference, float height)
{
    const Colour edge = Colour(Vector3(sauce) * 0.55f, 1.0f);
    return Paint("Label", 512, 128,
                 [=](float u, float v)
                 {
                     Colour colour = LABEL_PAPER;
                     const float border = std::min(v, 1.0f - v) * height;
                     colour = Maths::Lerp(edge, colour, Maths::SmoothStep(0.05f, 0.07f, border));
                     // In label units: across the bottle and up it, from the middle of the front.
                     const float x = (u - 0.75f) * circumference;
                     const float y = (v - 0.5f) * height;
                     // A round drop with a point on top: inside where the distance to its outline is negative.
                     const float radius = 0.17f;
                     const Vector2 centre{0.0f, -0.06f};
                     const Vector2 p{x, y};
                     float inside = glm::length(p - centre) - radius;
                     if (y > centre.y)
                     {
                         // Above the middle the outline narrows in straight lines to the point.
                         const float tip = 0.27f;
                         const float t = (y - centre.y) / (tip - centre.y);
                         const float width = radius * std::sqrt(std::max(0.0f, 1.0f - t)) * 1.05f;
                         inside = std::min(inside, std::abs(x) - width);
                         inside = y > tip ? std::max(inside, y - tip) : inside;
                     }
                     const float drop = 1.0f - Maths::SmoothStep(-0.006f, 0.006f, inside);
                     // Outlined in the deep shade like the button's icon, with a spot of shine.
                     Colour ink = Maths::Lerp(edge, sauce, Maths::SmoothStep(0.012f, 0.024f, -inside));
                     const float shine =
                         1.0f - Maths::SmoothStep(0.03f, 0.05f, glm::length(p - Vector2(-0.06f, -0.02f)));
                     ink = Maths::Lerp(ink, Colour(1.0f), shine * 0.75f);
                     return Maths::Lerp(colour, ink, drop);
                 });
}

// A tile of the jar's contents: tightly packed sprinkles of every colour, each drawn into the pixels round it.
std::shared_ptr<Texture> JarSprinklesTexture()
{
    static const std::shared_ptr<Texture> texture = []
    {
        constexpr int size = 256;
        std::vector<Colour> pixels(static_cast<size_t>(size * size), Colour{0.98f, 0.93f, 0.88f, 1.0f});
        // A fixed stream of its own, so that the picture does not depend on the game's random generator.
        std::uint32_t state = 0x9E3779B9u;
        const auto next = [&state]
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return static_cast<float>(state & 0xFFFFFFu) / static_cast<float>(0x1000000u);
        };
        const std::vector<Colour>& colours = SprinkleColours();
        constexpr float halfLength = 7.0f, halfWidth = 3.0f; // pixels
        for (int i = 0; i < 220; ++i)
        {
            const Vector2 centre{next() * size, next() * size};
            const float angle = next() * Maths::PI;
            const Vector2 axis{std::cos(angle), std::sin(angle)};
            const Colour& colour =
                colours[static_cast<size_t>(next() * static_cast<float>(colours.size())) % colours.size()];
            const int reach = static_cast<int>(halfLength + halfWidth) + 1;
            for (int dy = -reach; dy <= reach; ++dy)
            {
                for (int dx = -reach; dx <= reach; ++dx)
                {
                    const Vector2 d{static_cast<float>(dx), static_cast<float>(dy)};
                    const float along = std::max(std::abs(glm::dot(d, axis)) - halfLength, 0.0f);
                    const float across = glm::dot(d, Vector2(-axis.y, axis.x));
                    const float distance = std::sqrt(along * along + across * across);
                    if (distance >= halfWidth)
                    {
                        continue;
                    }
                    // Wrapped, so that the tile repeats without seams; lit a little along one side.
                    const int x = ((static_cast<int>(centre.x) + dx) % size + size) % size;
                    const int y = ((static_cast<int>(centre.y) + dy) % size + size) % size;
                    const float shade = 0.85f + 0.15f * Maths::Clamp(across / halfWidth, -1.0f, 1.0f);
                    pixels[static_cast<size_t>(x + y * size)] = Colour(Vector3(colour) * shade, 1.0f);
                }
            }
        }
        auto made = std::make_shared<Texture>(TextureSettings{.name = "Jar Sprinkles",
                                                              .width = size,
                                                              .height = size,
                                                              .mipmaps = true,
                                                              .filter = TextureFilter::Trilinear,
                                                              .wrap = TextureWrap::Repeat});
        made->SetPixels(pixels);
        made->Apply();
        return made;
    }();
    return texture;
}

struct Finish
{
    float gloss = 0.5f;
    float sheen = 0.3f;
};

std::shared_ptr<Material> Lit(const std::string& name, const Colour& colour, Finish finish,
                              std::shared_ptr<Texture> texture = nullptr, const char* shader = "Lit")
{
    auto material = std::make_shared<Material>(shader, name);
    material->SetColour(colour);
    material->SetFloat("_Gloss", finish.gloss);
    material->SetFloat("_Sheen", finish.sheen);
    if (texture)
    {
        material->SetMainTexture(std::move(texture));
    }
    return material;
}

SceneObject& Part(SceneObject& parent, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                  const Vector3& position = Vector3(0.0f), const Vector3& euler = Vector3(0.0f),
                  const Vector3& scale = Vector3(1.0f))
{
    SceneObject& object = parent.GetScene().CreateObject(name, &parent.GetTransform());
    object.GetTransform().SetLocalPosition(position);
    object.GetTransform().SetLocalEulerAngles(euler);
    object.GetTransform().SetLocalScale(scale);
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.SetMesh(std::move(mesh));
    renderer.SetSharedMaterial(std::move(material));
    return object;
}

} // namespace

const std::vector<Colour>& SprinkleColours()
{
    // Pink, lemon, sky blue, mint, white, tangerine and lilac: bright against every flavour and every sauce.
    static const std::vector<Colour> colours = {
        ToColour(Colour32{0xFF, 0x6F, 0xA8, 0xFF}), ToColour(Colour32{0xFF, 0xE0, 0x66, 0xFF}),
        ToColour(Colour32{0x6E, 0xC6, 0xFF, 0xFF}), ToColour(Colour32{0x7B, 0xE0, 0xA0, 0xFF}),
        ToColour(Colour32{0xFF, 0xFF, 0xFF, 0xFF}), ToColour(Colour32{0xFF, 0xA2, 0x4C, 0xFF}),
        ToColour(Colour32{0xB4, 0x8C, 0xFF, 0xFF}),
    };
    return colours;
}

// --- [SECTION] The squeeze bottle --------------------------------------------------------------------------------

SceneObject& SauceBottle(SceneObject& parent, const char* name, const Colour& colour)
{
    SceneObject& bottle = parent.GetScene().CreateObject(name, &parent.GetTransform());
    // Soft plastic: a glossy body, a white cap with a satin finish.
    static const std::shared_ptr<Material> cap = Lit("Bottle Cap", {0.97f, 0.96f, 0.93f, 1.0f}, {0.55f, 0.35f});
    // Every cone carries the bottles again: their materials and labels are made once per sauce.
    struct Look
    {
        Colour colour;
        std::shared_ptr<Material> body;
        std::shared_ptr<Material> label;
    };
    static std::vector<Look> looks;
    auto look = std::find_if(looks.begin(), looks.end(), [&](const Look& l) { return l.colour == colour; });
    if (look == looks.end())
    {
        looks.push_back({colour, Lit("Bottle", colour, {0.78f, 0.7f}),
                         Lit("Label", Colour(1.0f), {0.35f, 0.2f},
                             LabelTexture(colour, 2.0f * Maths::PI * LABEL_RADIUS, LABEL_TOP - LABEL_BOTTOM))});
        look = looks.end() - 1;
    }

    // The pointed nozzle, its tip at the origin.
    static const std::shared_ptr<Mesh> nozzle =
        Lathe({{0.0f, -0.56f}, {0.15f, -0.56f}, {0.13f, -0.32f}, {0.085f, -0.06f}, {0.07f, -0.01f}, {0.0f, 0.0f}});
    Part(bottle, "Nozzle", nozzle, cap);
    static const std::shared_ptr<Mesh> capMesh = Lathe({{0.0f, -0.96f},
                                                        {0.3f, -0.96f},
                                                        {0.345f, -0.93f},
                                                        {0.35f, -0.88f},
                                                        {0.35f, -0.62f},
                                                        {0.32f, -0.53f},
                                                        {0.16f, -0.5f},
                                                        {0.0f, -0.5f}});
    Part(bottle, "Cap", capMesh, cap);
    // A ring of grip ridges round the cap.
    static const std::shared_ptr<Mesh> ridge =
        MeshBuilder::Torus({.radius = 0.35f, .tubeRadius = 0.022f, .segments = 40, .tubeSegments = 8});
    Part(bottle, "Cap Ridge", ridge, cap, {0.0f, -0.84f, 0.0f});
    Part(bottle, "Cap Ridge", ridge, cap, {0.0f, -0.7f, 0.0f});

    // A squat, rounded body with a soft shoulder up to the cap.
    static const std::shared_ptr<Mesh> bodyMesh = Lathe({{0.0f, -BOTTLE_LENGTH},
                                                         {0.4f, -BOTTLE_LENGTH},
                                                         {0.49f, -BOTTLE_LENGTH + 0.05f},
                                                         {0.525f, -BOTTLE_LENGTH + 0.18f},
                                                         {0.53f, -1.6f},
                                                         {0.5f, -1.36f},
                                                         {0.42f, -1.14f},
                                                         {0.31f, -0.97f},
                                                         {0.29f, -0.9f},
                                                         {0.0f, -0.9f}},
                                                        48);
    Part(bottle, "Body", bodyMesh, look->body);

    // The label, just proud of the body.
    static const std::shared_ptr<Mesh> labelMesh = Lathe({{LABEL_RADIUS, LABEL_BOTTOM}, {LABEL_RADIUS, LABEL_TOP}}, 48);
    Part(bottle, "Label", labelMesh, look->label);
    return bottle;
}

// --- [SECTION] The shaker ----------------------------------------------------------------------------------------

SceneObject& SprinkleShaker(SceneObject& parent)
{
    SceneObject& shaker = parent.GetScene().CreateObject("Sprinkle Shaker", &parent.GetTransform());
    const Colour lidPink = ParlourTextures::Pastel::STRAWBERRY_DEEP;

    // A pink screw lid, its top at the origin, with seven holes the sprinkles come out of.
    auto lid = Lit("Shaker Lid", lidPink, {0.65f, 0.5f});
    Part(shaker, "Lid",
         Lathe({{0.0f, -0.4f},
                {0.6f, -0.4f},
                {0.64f, -0.36f},
                {0.64f, -0.08f},
                {0.6f, -0.01f},
                {0.54f, 0.0f},
                {0.0f, 0.0f}},
               48),
         lid);
    const auto ring = MeshBuilder::Torus({.radius = 0.64f, .tubeRadius = 0.03f, .segments = 48, .tubeSegments = 8});
    Part(shaker, "Lid Ridge", ring, lid, {0.0f, -0.3f, 0.0f});
    Part(shaker, "Lid Ridge", ring, lid, {0.0f, -0.17f, 0.0f});
    auto hole = Lit("Shaker Hole", {0.36f, 0.1f, 0.2f, 1.0f}, {0.2f, 0.05f});
    const auto holeMesh = MeshBuilder::Sphere({.radius = 0.07f, .segments = 12, .rings = 6});
    Part(shaker, "Hole", holeMesh, hole, Vector3(0.0f), Vector3(0.0f), {1.0f, 0.12f, 1.0f});
    for (int i = 0; i < 6; ++i)
    {
        const float angle = static_cast<float>(i) * Maths::PI / 3.0f;
        Part(shaker, "Hole", holeMesh, hole, {0.3f * std::cos(angle), 0.0f, 0.3f * std::sin(angle)}, Vector3(0.0f),
             {1.0f, 0.12f, 1.0f});
    }

    // The jar's contents, then the glass round them (transparent, so it draws after them).
    auto contents = Lit("Shaker Sprinkles", Colour(1.0f), {0.3f, 0.15f}, JarSprinklesTexture());
    contents->SetTextureScale(Material::MAIN_TEXTURE, {3.0f, 2.0f});
    Part(shaker, "Sprinkles",
         Lathe({{0.0f, -SHAKER_LENGTH + 0.06f},
                {0.47f, -SHAKER_LENGTH + 0.06f},
                {0.5f, -SHAKER_LENGTH + 0.14f},
                {0.5f, -0.5f},
                {0.0f, -0.5f}},
               40),
         contents);
    auto glass = Lit("Shaker Glass", {0.92f, 0.97f, 1.0f, 0.3f}, {0.92f, 1.0f}, nullptr, "Transparent/Lit");
    Part(shaker, "Glass",
         Lathe({{0.0f, -SHAKER_LENGTH},
                {0.46f, -SHAKER_LENGTH},
                {0.55f, -SHAKER_LENGTH + 0.07f},
                {0.57f, -SHAKER_LENGTH + 0.22f},
                {0.57f, -0.62f},
                {0.52f, -0.45f},
                {0.52f, -0.38f}},
               48),
         glass);
    return shaker;
}

} // namespace Content::ToppingModels
