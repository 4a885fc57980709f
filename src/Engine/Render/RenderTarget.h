// An off-screen picture a camera can draw into instead of the screen: a colour buffer and a depth buffer of a given
// size. Its pixels live on the GPU; RenderSystem::ReadPixels copies a rectangle of them into a Texture.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/GpuCache.h"

#include <cstdint>
#include <string>

namespace Engine
{

struct RenderTargetSettings
{
    std::string name;
    int width = 256;
    int height = 256;
    int depthBits = 24; // 0: no depth buffer
};

class RenderTarget
{
public:
    explicit RenderTarget(const RenderTargetSettings& settings = {});
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    const std::string& Name() const { return m_name; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Vector2Int Size() const { return {m_width, m_height}; }
    int DepthBits() const { return m_depthBits; }
    // Changes the size; what was drawn is lost.
    void Resize(int width, int height);

    // For backends: bumped when the size changes, and the backend's slot.
    std::uint32_t Version() const { return m_version; }
    const GpuCache& Gpu() const { return m_gpu; }

private:
    std::string m_name;
    int m_width;
    int m_height;
    int m_depthBits;
    std::uint32_t m_version = 0;
    GpuCache m_gpu;
};

} // namespace Engine
