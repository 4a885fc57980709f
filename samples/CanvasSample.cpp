// The canvas draw pass over a 3D view: rounded panels with outlines and drop shadows, a list of coloured rows that
// scrolls inside a rounded mask, a bar that fills inside a scissor, and textured icons, all in window pixels.
#include "samples/Sample.h"
#include "samples/SampleTextures.h"

#include "Engine/Render/CanvasDrawList.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Scene.h"

#include <cmath>

namespace Samples
{

using namespace Engine;

namespace
{

// The outline of a rounded rectangle, anticlockwise from its bottom-right corner arc.
std::vector<Vector2> RoundedOutline(const Rect& rect, float radius, int segmentsPerCorner = 8)
{
    radius = std::min({radius, rect.width * 0.5f, rect.height * 0.5f});
    const Vector2 centres[] = {{rect.x + rect.width - radius, rect.y + radius},
                               {rect.x + rect.width - radius, rect.y + rect.height - radius},
                               {rect.x + radius, rect.y + rect.height - radius},
                               {rect.x + radius, rect.y + radius}};
    std::vector<Vector2> outline;
    for (int corner = 0; corner < 4; ++corner)
    {
        for (int i = 0; i <= segmentsPerCorner; ++i)
        {
            const float angle =
                (static_cast<float>(corner) - 1.0f + static_cast<float>(i) / segmentsPerCorner) * Maths::PI * 0.5f;
            outline.push_back(centres[corner] + Vector2(std::cos(angle), std::sin(angle)) * radius);
        }
    }
    return outline;
}

// A filled rounded rectangle as a fan of triangles round its centre.
void AddRounded(std::vector<CanvasVertex>& vertices, std::vector<std::uint32_t>& indices, const Rect& rect,
                float radius, const Colour& colour)
{
    const auto first = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({rect.Centre(), {0.5f, 0.5f}, colour});
    const std::vector<Vector2> outline = RoundedOutline(rect, radius);
    for (const Vector2& point : outline)
    {
        vertices.push_back({point, {(point.x - rect.x) / rect.width, (point.y - rect.y) / rect.height}, colour});
    }
    const auto count = static_cast<std::uint32_t>(outline.size());
    for (std::uint32_t i = 0; i < count; ++i)
    {
        indices.insert(indices.end(), {first, first + 1 + i, first + 1 + (i + 1) % count});
    }
}

// A white panel with a thick outline and a soft drop shadow, the way the game's pop-ups look.
void AddPanel(CanvasDrawList& list, const Rect& rect, float radius, const Colour& fill, float scale)
{
    CanvasBatch& batch = list.AddBatch();
    for (int i = 3; i >= 1; --i)
    {
        const float spread = static_cast<float>(i) * 3.0f * scale;
        AddRounded(batch.vertices, batch.indices,
                   {rect.x - spread, rect.y - 8.0f * scale - spread, rect.width + 2 * spread, rect.height + 2 * spread},
                   radius + spread, {0.25f, 0.15f, 0.2f, 0.08f});
    }
    const float outline = 5.0f * scale;
    AddRounded(batch.vertices, batch.indices,
               {rect.x - outline, rect.y - outline, rect.width + 2 * outline, rect.height + 2 * outline},
               radius + outline, {0.36f, 0.24f, 0.3f, 1.0f});
    AddRounded(batch.vertices, batch.indices, rect, radius, fill);
}

class CanvasDemo : public Component, public CanvasSource
{
public:
    void OnEnable() override { GetScene().System<RenderSystem>().AddCanvasSource(*this); }
    void OnDisable() override { GetScene().System<RenderSystem>().RemoveCanvasSource(*this); }

    void AddToCanvas(CanvasDrawList& list) override
    {
        const Vector2 screen(list.ScreenSize());
        const float scale = screen.x / 540.0f; // laid out for a 540-pixel-wide portrait screen
        const float time = GetScene().GetClock().Time();
        const auto px = [scale](float x, float y, float w, float h) {
            return Rect{x * scale, y * scale, w * scale, h * scale};
        };
        const float top = screen.y / scale;

        // A title panel at the top, with two icons.
        AddPanel(list, px(40, top - 150, 460, 100), 28 * scale, {1, 1, 1, 1}, scale);
        for (int i = 0; i < 2; ++i)
        {
            CanvasBatch& icon = list.AddBatch();
            icon.texture = m_swirl;
            AddRounded(icon.vertices, icon.indices, px(62.0f + 360.0f * static_cast<float>(i), top - 136, 72, 72),
                       36 * scale, {1, 1, 1, 1});
        }
        CanvasBatch& stripe = list.AddBatch();
        AddRounded(stripe.vertices, stripe.indices, px(160, top - 108, 220, 16), 8 * scale, Palette::STRAWBERRY);
        AddRounded(stripe.vertices, stripe.indices, px(190, top - 82, 160, 12), 6 * scale, Palette::MINT);

        // A scrolling list: rows move up and wrap, drawn only inside the rounded panel (a stencil mask).
        const Rect listArea = px(70, 140, 400, 260);
        AddPanel(list, listArea, 36 * scale, {1.0f, 0.97f, 0.92f, 1.0f}, scale);
        CanvasBatch& rows = list.AddBatch();
        const Colour rowColours[] = {
            Palette::STRAWBERRY, Palette::LEMON, Palette::MINT, Palette::BLUEBERRY, {0.8f, 0.62f, 0.95f, 1.0f}};
        const float rowHeight = 74.0f;
        const float travelled = time * 40.0f;
        const float offset = std::fmod(travelled, rowHeight);
        const int shift = static_cast<int>(travelled / rowHeight);
        for (int k = -1; k < 6; ++k)
        {
            const float rowY = 140.0f + static_cast<float>(k) * rowHeight + offset;
            const Colour& colour = rowColours[((k - shift) % 5 + 5) % 5];
            AddRounded(rows.vertices, rows.indices, px(50, rowY + 8, 440, rowHeight - 16), 18 * scale, colour);
            AddRounded(rows.vertices, rows.indices, px(80, rowY + 22, 46, 30), 15 * scale, {1, 1, 1, 0.85f});
        }
        AddRounded(rows.maskVertices, rows.maskIndices, listArea, 36 * scale, {1, 1, 1, 1});

        // A bar that fills and empties, cut by a scissor to its filled part.
        const Rect bar = px(70, 40, 400, 56);
        AddPanel(list, bar, 28 * scale, {0.93f, 0.9f, 0.88f, 1.0f}, scale);
        CanvasBatch& fill = list.AddBatch();
        AddRounded(fill.vertices, fill.indices, bar, 28 * scale, Palette::LEMON);
        const float filled = 0.5f + 0.45f * std::sin(time * 1.3f);
        fill.scissor = RectInt{static_cast<int>(bar.x), static_cast<int>(bar.y), static_cast<int>(bar.width * filled),
                               static_cast<int>(bar.height)};
    }

private:
    std::shared_ptr<Texture> m_swirl = MakeSwirlTexture(Palette::STRAWBERRY, Palette::VANILLA);
};

} // namespace

void BuildCanvasSample(Scene& scene)
{
    // The 3D view under the canvas: the sphere sample.
    BuildSphereSample(scene);
    scene.CreateObject("Canvas").AddComponent<CanvasDemo>();
}

} // namespace Samples
