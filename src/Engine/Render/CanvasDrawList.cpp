/*
 * Gathers triangles for flat drawing into batches, and hands those batches out from a pool that is
 * filled again and again. A batch starts as a plain triangle list and turns indexed with its first
 * quad; from then on triangles add indices too. Mask quads follow the same rule in vectors of
 * their own. Clearing the list only resets a count, so a batch is emptied when it is handed out
 * again.
 */
#include "Engine/Render/CanvasDrawList.h"

namespace Engine
{

void CanvasBatch::AddQuad(const Rect& pixels, const Colour& colour, const Rect& uvs)
{
    const auto first = static_cast<std::uint32_t>(vertices.size());
    if (indices.empty() && first > 0)
    {
        // The batch so far is an unindexed triangle list: index it before mixing in quads.
        for (std::uint32_t i = 0; i < first; ++i)
        {
            indices.push_back(i);
        }
    }
    // Corners go bottom left, top left, top right, bottom right, which is clockwise with y up; the
    // two triangles share the diagonal from first to first + 2.
    vertices.push_back({{pixels.x, pixels.y}, {uvs.x, uvs.y}, colour});
    vertices.push_back({{pixels.x, pixels.y + pixels.height}, {uvs.x, uvs.y + uvs.height}, colour});
    vertices.push_back(
        {{pixels.x + pixels.width, pixels.y + pixels.height}, {uvs.x + uvs.width, uvs.y + uvs.height}, colour});
    vertices.push_back({{pixels.x + pixels.width, pixels.y}, {uvs.x + uvs.width, uvs.y}, colour});
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void CanvasBatch::AddTriangle(const CanvasVertex& a, const CanvasVertex& b, const CanvasVertex& c)
{
    const auto first = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    if (!indices.empty())
    {
        // Indexing this triangle alone in an unindexed batch would hide the ones before it, hence
        // the test.
        indices.insert(indices.end(), {first, first + 1, first + 2});
    }
}

void CanvasBatch::AddMaskQuad(const Rect& pixels)
{
    const auto first = static_cast<std::uint32_t>(maskVertices.size());
    if (maskIndices.empty() && first > 0)
    {
        for (std::uint32_t i = 0; i < first; ++i)
        {
            maskIndices.push_back(i);
        }
    }
    maskVertices.push_back({{pixels.x, pixels.y}, {}, {}});
    maskVertices.push_back({{pixels.x, pixels.y + pixels.height}, {}, {}});
    maskVertices.push_back({{pixels.x + pixels.width, pixels.y + pixels.height}, {}, {}});
    maskVertices.push_back({{pixels.x + pixels.width, pixels.y}, {}, {}});
    maskIndices.insert(maskIndices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

int CanvasBatch::TriangleCount() const
{
    return static_cast<int>((indices.empty() ? vertices.size() : indices.size()) / 3);
}

void CanvasBatch::Clear()
{
    vertices.clear();
    indices.clear();
    texture.reset();
    material.reset();
    scissor.reset();
    maskVertices.clear();
    maskIndices.clear();
}

CanvasBatch& CanvasDrawList::AddBatch()
{
    if (m_count == m_batches.size())
    {
        m_batches.emplace_back();
    }
    CanvasBatch& batch = m_batches[m_count++];
    batch.Clear();
    return batch;
}

void CanvasDrawList::Clear(Vector2Int screenSize)
{
    // Batches past the count keep their vectors, and also their texture and material references,
    // until AddBatch reuses the slot.
    m_count = 0;
    m_screenSize = screenSize;
}

} // namespace Engine
