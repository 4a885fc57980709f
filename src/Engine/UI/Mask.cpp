/*
 * Answers whether a point lies inside a mask's shape, going from the cheapest test to the dearest.
 * Anything outside the rectangle is refused first, so each shape only refines that answer. The
 * graphic case rebuilds the mesh of the graphic on the same object at every call and keeps nothing
 * between calls, so it follows the graphic's current settings.
 */
#include "Engine/UI/Mask.h"

#include "Engine/Render/Texture.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Graphic.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine::UI
{

Mask::Mask(const MaskSettings& settings)
    : m_shape(settings.shape), m_cornerRadius(settings.cornerRadius), m_showGraphic(settings.showGraphic)
{
    ExposeField("cornerRadius", &m_cornerRadius);
}

bool Mask::Contains(Vector2 local, const Rect& rect) const
{
    if (local.x < rect.x || local.y < rect.y || local.x > rect.x + rect.width || local.y > rect.y + rect.height)
    {
        return false;
    }
    switch (m_shape)
    {
    case MaskShape::Rectangle:
        return true;
    case MaskShape::RoundedRectangle:
    {
        // Capped at half the shorter side so that the clamp below keeps its low bound under its
        // high one: a 100 x 60 rectangle with radius 40 uses 30.
        const float radius = std::min({m_cornerRadius, rect.width * 0.5f, rect.height * 0.5f});
        // The nearest point of the rectangle shrunk by the radius. Along the straight sides the
        // distance is at most the radius; only near a corner can it exceed it.
        const Vector2 inner = glm::clamp(local, rect.Min() + Vector2(radius), rect.Max() - Vector2(radius));
        return glm::length(local - inner) <= radius;
    }
    case MaskShape::GraphicAlpha:
    {
        const Graphic* graphic = GetSceneObject().GetComponent<Graphic>();
        // Without a graphic the whole rectangle counts as inside.
        if (graphic == nullptr)
        {
            return true;
        }
        // The texel under the point, found through the graphic's own triangles (a 9-sliced sprite maps its
        // corners differently from its middle).
        MeshContext context;
        context.frame.rect = rect;
        UIMesh mesh;
        graphic->BuildMesh(mesh, context);
        const std::vector<UIVertex>& vertices = mesh.Vertices();
        for (const UIMesh::Run& run : mesh.Runs())
        {
            for (std::size_t i = run.first; i + 2 < run.first + run.count; i += 3)
            {
                const Vector2 a = vertices[i].position;
                const Vector2 b = vertices[i + 1].position;
                const Vector2 c = vertices[i + 2].position;
                const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
                // A triangle without area covers nothing and would divide by zero below.
                if (std::abs(area) < 1e-9f)
                {
                    continue;
                }
                // Barycentric weights of a and b. Dividing by the signed area makes them positive
                // inside for either winding.
                const float u = ((b.x - local.x) * (c.y - local.y) - (c.x - local.x) * (b.y - local.y)) / area;
                const float v = ((c.x - local.x) * (a.y - local.y) - (a.x - local.x) * (c.y - local.y)) / area;
                const float w = 1.0f - u - v;
                // Slightly below zero, so that rounding opens no gap along an edge shared by two
                // triangles.
                constexpr float EDGE = -1e-4f;
                if (u < EDGE || v < EDGE || w < EDGE)
                {
                    continue;
                }
                if (run.texture == nullptr)
                {
                    return true;
                }
                const Vector2 uv = vertices[i].uv * u + vertices[i + 1].uv * v + vertices[i + 2].uv * w;
                const Vector2 texel = uv * Vector2(run.texture->Size());
                // The first triangle that holds the point decides, even if a later one overlaps
                // it.
                return run.texture->GetPixel(static_cast<int>(texel.x), static_cast<int>(texel.y)).a >= 0.5f;
            }
        }
        return false;
    }
    }
    return true;
}

} // namespace Engine::UI
