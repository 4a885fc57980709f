// The triangles one UI element draws, in the element's own space (canvas units, pivot at the origin), in runs that
// share a texture. Graphics fill it; the canvas painter moves it to screen pixels and batches it.
#pragma once

#include "Engine/Base/Maths.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Engine
{
class Texture;
}

namespace Engine::UI
{

struct UIVertex
{
    Vector2 position{0.0f};
    Vector2 uv{0.0f};
    Colour colour{1.0f};
};

class UIMesh
{
public:
    struct Run
    {
        std::shared_ptr<Texture> texture; // nullptr: plain white
        std::size_t first = 0;
        std::size_t count = 0; // vertices, three per triangle
    };

    // Triangles added from now on sample this texture.
    void SetTexture(const std::shared_ptr<Texture>& texture);
    void AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c);
    // Corners in the order bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const UIVertex& bottomLeft, const UIVertex& topLeft, const UIVertex& topRight,
                 const UIVertex& bottomRight);
    void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Colour& colour);
    // Appends another mesh's triangles with their textures.
    void Append(const UIMesh& other);

    const std::vector<UIVertex>& Vertices() const { return m_vertices; }
    std::vector<UIVertex>& Vertices() { return m_vertices; }
    const std::vector<Run>& Runs() const { return m_runs; }
    bool IsEmpty() const { return m_vertices.empty(); }
    void Clear();

private:
    Run& CurrentRun();

    std::vector<UIVertex> m_vertices;
    std::vector<Run> m_runs;
    std::shared_ptr<Texture> m_texture;
};

} // namespace Engine::UI
