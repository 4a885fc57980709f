// The canvas draw pass: after every camera has drawn, the renderer draws a list of 2D batches over the whole
// screen. The UI canvas (or anything else that draws flat on the screen) fills the list through a CanvasSource;
// the renderer knows nothing of rectangles, images or text.
//
// Coordinates are window pixels of the drawable (the screen the pointers report in): origin at the bottom left,
// y up, from (0, 0) to ScreenSize(). Batches are drawn in list order, each over the ones before, with straight-
// alpha blending (source * a + destination * (1 - a)); no depth test.
//
// One batch is:
//   - triangles: `vertices` (position, uv, colour) and `indices` (three per triangle; when empty, every three
//     vertices make a triangle). Each pixel is texture(uv) * colour.
//   - `texture`: none draws plain colour (a white texture).
//   - `material`: none uses the built-in "UI" shader; another shader sees the batch texture as "_MainTex", the
//     vertex position in a_position (z = 0), uv in a_uv0 and colour in a_colour.
//   - `scissor`: when set, nothing is drawn outside this pixel rectangle.
//   - `maskVertices` / `maskIndices`: when there are mask triangles, the batch is drawn only where they cover
//     the screen (a stencil mask, e.g. the rounded shape of a scrolling panel). The mask itself is not drawn.
//     Masks do not nest: each batch has its own.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/Rect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Engine
{

class Material;
class Texture;

struct CanvasVertex
{
    Vector2 position{0.0f};
    Vector2 uv{0.0f};
    Colour colour{1.0f};
};

struct CanvasBatch
{
    std::vector<CanvasVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::shared_ptr<const Texture> texture;
    std::shared_ptr<const Material> material;
    std::optional<RectInt> scissor;
    std::vector<CanvasVertex> maskVertices;
    std::vector<std::uint32_t> maskIndices;

    // An axis-aligned rectangle in pixels, with its texture coordinates.
    void AddQuad(const Rect& pixels, const Colour& colour, const Rect& uvs = {0.0f, 0.0f, 1.0f, 1.0f});
    void AddTriangle(const CanvasVertex& a, const CanvasVertex& b, const CanvasVertex& c);
    void AddMaskQuad(const Rect& pixels);
    bool HasMask() const { return !maskVertices.empty(); }
    int TriangleCount() const;
    void Clear();
};

class CanvasDrawList
{
public:
    // A new, empty batch at the end of the list. Storage of earlier frames is reused, so filling the list every
    // frame does not allocate once it has grown. The reference holds until the next AddBatch or Clear.
    CanvasBatch& AddBatch();
    std::span<const CanvasBatch> Batches() const { return {m_batches.data(), m_count}; }
    bool IsEmpty() const { return m_count == 0; }
    void Clear(Vector2Int screenSize);
    Vector2Int ScreenSize() const { return m_screenSize; }

private:
    std::vector<CanvasBatch> m_batches;
    size_t m_count = 0;
    Vector2Int m_screenSize{0};
};

// Something that draws on the canvas each frame: called once per rendered frame, after the cameras, in the order
// the sources were added, to append its batches.
class CanvasSource
{
public:
    virtual ~CanvasSource() = default;
    virtual void AddToCanvas(CanvasDrawList& list) = 0;
};

} // namespace Engine
