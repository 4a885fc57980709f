// Measures of what a canvas draws: covered area of triangle lists, their bounds and centroid, in pixels.
#pragma once

#include "Engine/Render/CanvasDrawList.h"
#include "Engine/Render/Rect.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace UITest
{

// Sums half the absolute cross product of two edges per triangle, so winding doesn't matter and
// overlapping triangles count twice. Corners (0,0), (4,0), (0,3) give |4 * 3 - 0 * 0| / 2 = 6.
inline float TriangleArea(const std::vector<Engine::CanvasVertex>& vertices)
{
    float area = 0.0f;
    // Testing i + 2 avoids unsigned wraparound on an empty list and skips an incomplete last
    // triangle.
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3)
    {
        const Engine::Vector2 a = vertices[i].position;
        const Engine::Vector2 b = vertices[i + 1].position;
        const Engine::Vector2 c = vertices[i + 2].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

inline Engine::Vector2 Centroid(const std::vector<Engine::CanvasVertex>& vertices)
{
    Engine::Vector2 sum(0.0f);
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3)
    {
        const Engine::Vector2 a = vertices[i].position;
        const Engine::Vector2 b = vertices[i + 1].position;
        const Engine::Vector2 c = vertices[i + 2].position;
        const float piece = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        // Weighting by area keeps finely divided regions from pulling the result: areas 1 and 3
        // centred at x = 0 and x = 4 give 12 / 4 = 3.
        sum += (a + b + c) / 3.0f * piece;
        area += piece;
    }
    // With no area the sum is zero too, so returning it avoids dividing by zero.
    return area > 0.0f ? sum / area : sum;
}

inline Engine::Rect Bounds(const std::vector<Engine::CanvasVertex>& vertices)
{
    // The box starts inside out so the first vertex sets both corners. An empty list therefore
    // returns a negative size.
    Engine::Vector2 low(1e9f);
    Engine::Vector2 high(-1e9f);
    for (const Engine::CanvasVertex& vertex : vertices)
    {
        low = glm::min(low, vertex.position);
        high = glm::max(high, vertex.position);
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Every vertex of every batch, in drawing order.
inline std::vector<Engine::CanvasVertex> AllVertices(const Engine::CanvasDrawList& list)
{
    std::vector<Engine::CanvasVertex> all;
    for (const Engine::CanvasBatch& batch : list.Batches())
    {
        // Joining batches keeps triangles intact only while each batch holds a multiple of three
        // vertices.
        all.insert(all.end(), batch.vertices.begin(), batch.vertices.end());
    }
    return all;
}

} // namespace UITest
