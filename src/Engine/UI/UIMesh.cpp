/*
 * Keeps one flat vertex list and divides it into consecutive runs of triangles that share a
 * texture. Triangles and appended meshes alike go through CurrentRun, which opens a run only when
 * vertices are about to follow, so changing the texture alone leaves no empty run.
 */
#include "Engine/UI/UIMesh.h"

#include "Engine/Render/Texture.h"

namespace Engine::UI
{

void UIMesh::SetTexture(const std::shared_ptr<Texture>& texture)
{
    m_texture = texture;
}

UIMesh::Run& UIMesh::CurrentRun()
{
    if (m_runs.empty() || m_runs.back().texture != m_texture)
    {
        // Opened before its vertices are pushed, so first is the index of the next one: 12 after
        // two quads.
        m_runs.push_back({m_texture, m_vertices.size(), 0});
    }
    return m_runs.back();
}

void UIMesh::AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c)
{
    Run& run = CurrentRun();
    m_vertices.push_back(a);
    m_vertices.push_back(b);
    m_vertices.push_back(c);
    run.count += 3;
}

void UIMesh::AddQuad(const UIVertex& bottomLeft, const UIVertex& topLeft, const UIVertex& topRight,
                     const UIVertex& bottomRight)
{
    AddTriangle(bottomLeft, topLeft, topRight);
    AddTriangle(topRight, bottomRight, bottomLeft);
}

void UIMesh::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Colour& colour)
{
    AddQuad({min, uvMin, colour}, {{min.x, max.y}, {uvMin.x, uvMax.y}, colour}, {max, uvMax, colour},
            {{max.x, min.y}, {uvMax.x, uvMin.y}, colour});
}

void UIMesh::Append(const UIMesh& other)
{
    // CurrentRun reads m_texture, so the loop borrows it for each incoming run and the caller's
    // choice is put back afterwards.
    const std::shared_ptr<Texture> kept = m_texture;
    for (const Run& run : other.m_runs)
    {
        m_texture = run.texture;
        Run& target = CurrentRun();
        m_vertices.insert(m_vertices.end(), other.m_vertices.begin() + static_cast<std::ptrdiff_t>(run.first),
                          other.m_vertices.begin() + static_cast<std::ptrdiff_t>(run.first + run.count));
        target.count += run.count;
    }
    m_texture = kept;
}

void UIMesh::Clear()
{
    m_vertices.clear();
    m_runs.clear();
    m_texture.reset();
}

} // namespace Engine::UI
