// Index:
//   [SECTION] Helpers         turned frames, pixel rectangles, the clip of a batch
//   [SECTION] Visiting        the hierarchy walk: activity, groups, graphics, masks, children
//   [SECTION] Batches         meshes to screen pixels, batched by texture and clip
//   [SECTION] Masks           scissors and mask triangles: quads, rounded rectangles, sprite alpha
//   [SECTION] Entry point

#include "Engine/UI/CanvasPainter.h"

#include "Engine/Render/CanvasDrawList.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Group.h"
#include "Engine/UI/Mask.h"
#include "Engine/UI/Rectangle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace Engine::UI
{

namespace
{

// [SECTION] Helpers

// Nothing below this alpha reaches a pixel of an 8-bit target.
constexpr float INVISIBLE_ALPHA = 1.0f / 512.0f;
// Segments of each quarter circle of a rounded stencil.
constexpr int CORNER_SEGMENTS = 10;

bool IsTurned(const ElementFrame& frame)
{
    // The tolerance absorbs rounding in the matrix. A half turn leaves the off-diagonal terms near
    // zero, so negative diagonal terms are tested too; they also catch mirrored frames.
    constexpr float STRAIGHT = 1e-5f;
    return std::abs(frame.toCanvas[0].y) > STRAIGHT || std::abs(frame.toCanvas[1].x) > STRAIGHT ||
           frame.toCanvas[0].x < 0.0f || frame.toCanvas[1].y < 0.0f;
}

RectInt ToPixelRect(const Rect& rect)
{
    // Rounds outwards so that partly covered pixels stay inside: x 10.4 with width 5.2 gives left
    // 10 and right 16, a width of 6. Inverted input ends as zero size.
    const int left = static_cast<int>(std::floor(rect.x));
    const int bottom = static_cast<int>(std::floor(rect.y));
    const int right = static_cast<int>(std::ceil(rect.x + rect.width));
    const int top = static_cast<int>(std::ceil(rect.y + rect.height));
    return {left, bottom, std::max(right - left, 0), std::max(top - bottom, 0)};
}

// Where the batches of an element may draw.
struct Clip
{
    int id = 0; // 0: anywhere; batches with the same id share one clip
    std::optional<RectInt> scissor;
    std::vector<CanvasVertex> shape; // mask triangles in pixels; empty: none
};

// [SECTION] Visiting

class Painter
{
public:
    Painter(const Canvas& canvas, CanvasDrawList& list) : m_canvas(canvas), m_list(list), m_scale(canvas.Scale()) {}

    // Draws the object before its children, depth first, so later output lies on top. Frame, alpha
    // and clip travel down as arguments, so what one subtree changes does not leak into its
    // siblings.
    void Visit(const SceneObject& object, const ElementFrame& frame, float alpha, const Clip& clip)
    {
        if (!object.IsActiveInHierarchy() || object.IsBeingDestroyed())
        {
            return;
        }
        if (const Canvas* nested = object.GetComponent<Canvas>(); nested != nullptr && !nested->IsEnabled())
        {
            return;
        }
        if (const Group* group = object.GetComponent<Group>(); group != nullptr && group->IsEnabled())
        {
            // Nested groups multiply: 0.5 inside 0.5 leaves 0.25. Each factor is clamped to 0..1,
            // so no group further down can raise the alpha again and the whole subtree can be
            // dropped below the threshold.
            alpha *= Maths::Clamp01(group->Alpha());
            if (alpha <= INVISIBLE_ALPHA)
            {
                return;
            }
        }
        const Mask* mask = object.GetComponent<Mask>();
        const bool masking = mask != nullptr && mask->IsEnabled();
        for (const Graphic* graphic : object.GetComponents<Graphic>())
        {
            // The mask's own graphics are drawn with the clip from above, not with the mask's. A
            // mask that hides them still shapes its children.
            if (graphic->IsActiveAndEnabled() && !(masking && !mask->ShowsGraphic()))
            {
                Draw(*graphic, frame, alpha, clip);
            }
        }
        const Clip childClip = masking ? ClipFor(*mask, object, frame, alpha, clip) : clip;
        for (const Transform* child : object.GetTransform().Children())
        {
            const SceneObject& childObject = child->GetSceneObject();
            Visit(childObject, Rectangle::ChildFrame(frame, childObject), alpha, childClip);
        }
    }

private:
    Vector2 ToPixels(const ElementFrame& frame, Vector2 local) const
    {
        return m_canvas.CanvasToScreenPosition(frame.ToCanvas(local));
    }

    MeshContext ContextFor(const ElementFrame& frame, float alpha) const
    {
        MeshContext context;
        context.frame = frame;
        context.alpha = alpha;
        // Enlarged elements (a popping star) get sharper glyphs in quarter steps, so that an animation does not
        // fill the glyph atlas with every size in between; shrunk ones reuse the full-size glyphs.
        const float elementScale = glm::length(Vector2(frame.toCanvas[0]));
        // A scale of 1.1 gives ceil(4.4) / 4 = 1.25, and 2 stays 2. The 1.01 threshold keeps a
        // rounding error just above 1 from jumping to 1.25.
        const float density = elementScale > 1.01f ? std::ceil(elementScale * 4.0f) / 4.0f : 1.0f;
        context.pixelsPerUnit = m_scale * density;
        // Snapping applies to upright frames within 0.001 of full size on both axes; in others,
        // points pass through unchanged.
        const bool straight = !IsTurned(frame) && std::abs(elementScale - 1.0f) < 1e-3f &&
                              std::abs(glm::length(Vector2(frame.toCanvas[1])) - 1.0f) < 1e-3f;
        if (straight)
        {
            // The frame is captured by value because the context outlives this call's reference to
            // it. The painter is captured by pointer, so the function must not be used after the
            // painter is gone.
            context.snapToPixel = [this, frame](Vector2 local)
            {
                // Goes from local units to pixels, rounds to a whole pixel and comes back to local
                // units, since meshes are built in local units. If the way back fails, the point
                // stays where it was.
                const Vector2 pixel = glm::round(ToPixels(frame, local));
                Vector2 back = local;
                if (!frame.FromCanvas(m_canvas.ScreenToCanvasPosition(pixel), back))
                {
                    return local;
                }
                return back;
            };
        }
        else
        {
            context.snapToPixel = [](Vector2 local) { return local; };
        }
        return context;
    }

    // [SECTION] Batches

    void Draw(const Graphic& graphic, const ElementFrame& frame, float alpha, const Clip& clip)
    {
        UIMesh mesh;
        graphic.BuildMeshWithEffects(mesh, ContextFor(frame, alpha));
        const std::vector<UIVertex>& vertices = mesh.Vertices();
        for (const UIMesh::Run& run : mesh.Runs())
        {
            // One vertex above the threshold keeps the whole run, so a gradient that fades to
            // nothing at one end is still drawn in full.
            bool visible = false;
            for (std::size_t i = run.first; i < run.first + run.count && !visible; ++i)
            {
                visible = vertices[i].colour.a > INVISIBLE_ALPHA;
            }
            if (!visible)
            {
                continue; // an invisible touch area: a raycast target that draws nothing
            }
            CanvasBatch& batch = BatchFor(run.texture, clip);
            for (std::size_t i = run.first; i < run.first + run.count; ++i)
            {
                batch.vertices.push_back({ToPixels(frame, vertices[i].position), vertices[i].uv, vertices[i].colour});
            }
        }
    }

    CanvasBatch& BatchFor(const std::shared_ptr<Texture>& texture, const Clip& clip)
    {
        // Compares with the latest batch alone, because joining an earlier one would change what
        // lies on top. Textures A, A, B, A under one clip therefore make three batches. The stored
        // pointer is replaced on each AddBatch, so an older one is not used after the list has
        // grown.
        if (m_last == nullptr || m_lastTexture != texture || m_lastClip != clip.id)
        {
            m_last = &m_list.AddBatch();
            m_last->texture = texture;
            m_last->scissor = clip.scissor;
            m_last->maskVertices = clip.shape;
            m_lastTexture = texture;
            m_lastClip = clip.id;
        }
        return *m_last;
    }

    // [SECTION] Masks

    Clip ClipFor(const Mask& mask, const SceneObject& object, const ElementFrame& frame, float alpha, const Clip& outer)
    {
        Clip clip;
        // Incremented first, so mask ids start at 1 and 0 stays free for the unclipped state. Two
        // masks over the same area still get different ids and do not share a batch.
        clip.id = ++m_clipCount;
        // The bounds start inside out, so the first corner replaces both. Taking all corners gives
        // the enclosing upright box even for a turned frame.
        Vector2 low(1e9f);
        Vector2 high(-1e9f);
        for (const Vector2& corner : frame.CanvasCorners())
        {
            const Vector2 pixel = m_canvas.CanvasToScreenPosition(corner);
            low = glm::min(low, pixel);
            high = glm::max(high, pixel);
        }
        RectInt scissor = ToPixelRect({low.x, low.y, high.x - low.x, high.y - low.y});
        // Intersecting with the outer scissor means a nested mask can narrow the visible area but
        // not widen it.
        if (outer.scissor.has_value())
        {
            scissor = scissor.ClippedTo(*outer.scissor);
        }
        clip.scissor = scissor;

        switch (mask.Shape())
        {
        case MaskShape::Rectangle:
            // A scissor is an upright pixel box, so a turned rectangle also needs triangles to cut
            // along its real edges.
            if (IsTurned(frame))
            {
                AddQuadShape(clip, frame, frame.rect.Min(), frame.rect.Max());
            }
            else
            {
                clip.shape = outer.shape; // the scissor does this one's work; an outer shape still applies
            }
            break;
        case MaskShape::RoundedRectangle:
            AddRoundedShape(clip, frame, mask.CornerRadius());
            break;
        case MaskShape::GraphicAlpha:
            if (const Graphic* graphic = object.GetComponent<Graphic>(); graphic != nullptr)
            {
                UIMesh shape;
                // Built without the effects that Draw includes, so they do not alter the mask. The
                // vertex colours are not read afterwards; the texture's alpha decides what is
                // kept.
                graphic->BuildMesh(shape, ContextFor(frame, alpha));
                AddAlphaShape(clip, frame, shape);
            }
            else
            {
                // With no graphic to take a shape from, the mask falls back to the element's whole
                // rectangle.
                AddQuadShape(clip, frame, frame.rect.Min(), frame.rect.Max());
            }
            break;
        }
        return clip;
    }

    // Takes two opposite corners in the element's local units and converts all four to pixels one
    // by one, so a turned frame gives a turned quad. The triangles are a, b, c and c, d, a, which
    // share the diagonal from a to c.
    void AddQuadShape(Clip& clip, const ElementFrame& frame, Vector2 min, Vector2 max) const
    {
        const Vector2 a = ToPixels(frame, min);
        const Vector2 b = ToPixels(frame, {min.x, max.y});
        const Vector2 c = ToPixels(frame, max);
        const Vector2 d = ToPixels(frame, {max.x, min.y});
        for (const Vector2& p : {a, b, c, c, d, a})
        {
            clip.shape.push_back({p, Vector2(0.0f), Colour(1.0f)});
        }
    }

    void AddRoundedShape(Clip& clip, const ElementFrame& frame, float cornerRadius) const
    {
        const Rect& rect = frame.rect;
        // The radius stops at half the shorter side: 30 on a 100 by 40 rectangle becomes 20, so
        // that corners do not overlap. A negative radius becomes 0, which collapses each arc to a
        // point and leaves a plain rectangle.
        const float radius = std::clamp(cornerRadius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
        // The outline of the rounded rectangle, corner by corner, counter-clockwise from the bottom-right.
        const std::array<Vector2, 4> centres{Vector2{rect.x + rect.width - radius, rect.y + radius},
                                             Vector2{rect.x + rect.width - radius, rect.y + rect.height - radius},
                                             Vector2{rect.x + radius, rect.y + rect.height - radius},
                                             Vector2{rect.x + radius, rect.y + radius}};
        std::vector<Vector2> outline;
        for (std::size_t corner = 0; corner < centres.size(); ++corner)
        {
            // Corner 0 sweeps from -90 to 0 degrees, corner 1 from 0 to 90, and so on. The order
            // of the centres has to match these angles, or the outline would cross itself.
            const float start = (static_cast<float>(corner) - 1.0f) * Maths::PI * 0.5f;
            // Both ends of each arc are included, which gives 11 points per corner and 44 in all.
            // The straight sides are the gaps between one arc's last point and the next arc's
            // first.
            for (int step = 0; step <= CORNER_SEGMENTS; ++step)
            {
                const float angle = start + Maths::PI * 0.5f * static_cast<float>(step) / CORNER_SEGMENTS;
                outline.push_back(centres[corner] + radius * Vector2(std::cos(angle), std::sin(angle)));
            }
        }
        const Vector2 centre = ToPixels(frame, rect.Centre());
        // A fan around the centre fills the shape without gaps because the outline is convex. The
        // modulo joins the last point to the first, so 44 points make 44 triangles.
        for (std::size_t i = 0; i < outline.size(); ++i)
        {
            clip.shape.push_back({centre, Vector2(0.0f), Colour(1.0f)});
            clip.shape.push_back({ToPixels(frame, outline[i]), Vector2(0.0f), Colour(1.0f)});
            clip.shape.push_back({ToPixels(frame, outline[(i + 1) % outline.size()]), Vector2(0.0f), Colour(1.0f)});
        }
    }

    // The graphic's quads cut down to the texels whose alpha is one half or more, a strip per run of such texels
    // in each texel row; triangles that are not quads (a radial fill) are taken whole.
    void AddAlphaShape(Clip& clip, const ElementFrame& frame, const UIMesh& shape) const
    {
        const std::vector<UIVertex>& vertices = shape.Vertices();
        for (const UIMesh::Run& run : shape.Runs())
        {
            const Texture* texture = run.texture.get();
            std::size_t i = run.first;
            const std::size_t end = run.first + run.count;
            while (i < end)
            {
                // Recognises a quad by its repeated corners, in the same vertex order that
                // AddQuadShape writes. The length test comes first so that the vertex reads stay
                // within the run. Vertices 0 and 2 are then opposite corners, which is all that
                // AddAlphaRuns needs.
                const bool quad = texture != nullptr && i + 6 <= end &&
                                  vertices[i + 3].position == vertices[i + 2].position &&
                                  vertices[i + 5].position == vertices[i].position;
                if (!quad)
                {
                    // The upper bound stops at the end of the run if fewer than three vertices are
                    // left.
                    for (std::size_t k = i; k < std::min(i + 3, end); ++k)
                    {
                        clip.shape.push_back({ToPixels(frame, vertices[k].position), Vector2(0.0f), Colour(1.0f)});
                    }
                    i += 3;
                    continue;
                }
                AddAlphaRuns(clip, frame, *texture, vertices[i], vertices[i + 2]);
                i += 6;
            }
        }
    }

    void AddAlphaRuns(Clip& clip, const ElementFrame& frame, const Texture& texture, const UIVertex& low,
                      const UIVertex& high) const
    {
        const Vector2 size(texture.Size());
        const Vector2 uvSpan = high.uv - low.uv;
        // The span is a divisor in positionAt, so a quad with no extent in u or v is left out.
        if (std::abs(uvSpan.x) < 1e-9f || std::abs(uvSpan.y) < 1e-9f)
        {
            return;
        }
        // Maps a uv linearly to a local position: with u from 0.2 to 0.6 across x 0 to 100, u 0.3
        // lands at 25. A negative span works as well, so flipped sprites need no case of their
        // own.
        const auto positionAt = [&](Vector2 uv)
        { return low.position + (uv - low.uv) / uvSpan * (high.position - low.position); };
        // Texel bounds are rounded outwards: u from 0.1 to 0.5 on a 64-texel width covers columns
        // 6 up to, but not including, 32. The min and max put the bounds in order when the uvs are
        // flipped.
        const int x0 = static_cast<int>(std::floor(std::min(low.uv.x, high.uv.x) * size.x));
        const int x1 = static_cast<int>(std::ceil(std::max(low.uv.x, high.uv.x) * size.x));
        const int y0 = static_cast<int>(std::floor(std::min(low.uv.y, high.uv.y) * size.y));
        const int y1 = static_cast<int>(std::ceil(std::max(low.uv.y, high.uv.y) * size.y));
        const Vector2 uvLow = glm::min(low.uv, high.uv);
        const Vector2 uvHigh = glm::max(low.uv, high.uv);
        for (int y = y0; y < y1; ++y)
        {
            int x = x0;
            while (x < x1)
            {
                // Skips clear texels, then the next loop collects solid ones. A row of alphas 0,
                // 1, 1, 0, 1 gives two strips, columns 1 to 2 and column 4.
                while (x < x1 && texture.GetPixel(x, y).a < 0.5f)
                {
                    ++x;
                }
                const int first = x;
                while (x < x1 && texture.GetPixel(x, y).a >= 0.5f)
                {
                    ++x;
                }
                // Nothing was collected when the row ended in clear texels.
                if (x > first)
                {
                    // Clamping undoes the outward rounding at the quad's edges: column 6 of 64
                    // starts at u 0.09375, which is moved to 0.1 so that the strip does not reach
                    // past the quad.
                    const Vector2 from = glm::clamp(Vector2(first, y) / size, uvLow, uvHigh);
                    const Vector2 to = glm::clamp(Vector2(x, y + 1) / size, uvLow, uvHigh);
                    // With flipped uvs, the lower uv can map to the higher position, so the
                    // corners are sorted before the quad is added.
                    AddQuadShape(clip, frame, glm::min(positionAt(from), positionAt(to)),
                                 glm::max(positionAt(from), positionAt(to)));
                }
            }
        }
    }

    const Canvas& m_canvas;
    CanvasDrawList& m_list;
    float m_scale = 1.0f;
    int m_clipCount = 0;
    CanvasBatch* m_last = nullptr;
    std::shared_ptr<Texture> m_lastTexture;
    // No clip has a negative id, so this start value matches none.
    int m_lastClip = -1;
};

} // namespace

// [SECTION] Entry point

void CanvasPainter::Paint(const Canvas& canvas, CanvasDrawList& list)
{
    if (!canvas.IsActiveAndEnabled())
    {
        return;
    }
    const SceneObject& root = canvas.GetSceneObject();
    // Each call uses a fresh painter, so the first visible run opens a new batch even if the list
    // already holds some. The root starts at full alpha with clip id 0, meaning no scissor and no
    // mask shape.
    Painter(canvas, list).Visit(root, Rectangle::FrameOf(root), 1.0f, Clip{});
}

} // namespace Engine::UI
