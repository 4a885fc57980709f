// A texture with a CPU copy of its pixels (RGBA, 8 bits per channel). Game code reads and paints the pixels and
// calls Apply to have them uploaded before the next draw; backends never change the CPU copy. Rows run from the
// bottom (y = 0) up, as texture coordinates do; PNG files are flipped on the way in and out.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/GpuCache.h"
#include "Engine/Render/Rect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine
{

struct Colour32
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    friend bool operator==(const Colour32&, const Colour32&) = default;
};

// 0..1 floats to bytes (clamped, rounded to nearest) and back.
Colour32 ToColour32(const Colour& colour);
Colour ToColour(Colour32 colour);

enum class TextureFilter
{
    Point,
    Bilinear,
    Trilinear, // bilinear between mipmap levels; needs mipmaps
};

enum class TextureWrap
{
    Repeat,
    Clamp,
    Mirror,
};

struct TextureSettings
{
    std::string name;
    int width = 1;
    int height = 1;
    bool mipmaps = false;
    TextureFilter filter = TextureFilter::Bilinear;
    TextureWrap wrap = TextureWrap::Repeat;
    Colour32 fill{255, 255, 255, 255};
};

class Texture
{
public:
    explicit Texture(const TextureSettings& settings = {});

    // Reads a PNG (or any image the loader knows). A missing or broken file gives none and one log line naming
    // the file; the caller decides what to show instead.
    [[nodiscard]] static std::shared_ptr<Texture> Load(const std::string& path, const TextureSettings& settings = {});
    [[nodiscard]] static std::shared_ptr<Texture> LoadFromMemory(std::span<const std::uint8_t> bytes,
                                                                 const TextureSettings& settings = {});
    // A texture drawn by a function of the pixel centres' coordinates (u across, v up, both 0..1), applied.
    [[nodiscard]] static std::shared_ptr<Texture> Paint(const TextureSettings& settings,
                                                        const std::function<Colour(float u, float v)>& shade);
    // Writes the CPU pixels as a PNG (what was last set, applied or not). False, with a log line, on failure.
    [[nodiscard]] bool WritePng(const std::string& path) const;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Vector2Int Size() const { return {m_width, m_height}; }

    // Pixels, index x + width * y. Coordinates outside the texture are clamped to its edge.
    Colour GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Colour& colour);
    // The colour at texture coordinates (u, v), bilinearly filtered with the texture's wrap mode.
    Colour GetPixelBilinear(float u, float v) const;
    std::vector<Colour> GetPixels() const;
    // `pixels` must hold width x height colours.
    void SetPixels(const std::vector<Colour>& pixels);
    const std::vector<Colour32>& GetPixels32() const { return m_pixels; }
    void SetPixels32(std::vector<Colour32> pixels);
    // The live pixel array, for painting in place; call Apply afterwards.
    std::span<Colour32> EditPixels32() { return m_pixels; }
    void Fill(const Colour& colour);
    // New size; the pixels are refilled with `fill`.
    void Reinitialise(int width, int height, Colour32 fill = {255, 255, 255, 255});

    // Hands the current pixels to the renderer: they are uploaded before the next draw that uses the texture.
    // A texture that was never applied is uploaded as it is on its first use.
    void Apply();

    TextureFilter Filter() const { return m_filter; }
    void SetFilter(TextureFilter filter);
    TextureWrap Wrap() const { return m_wrap; }
    void SetWrap(TextureWrap wrap);
    bool HasMipmaps() const { return m_mipmaps; }

    // For backends: counts of applied pixel changes and of sampler changes, and the backend's slot.
    std::uint32_t PixelVersion() const { return m_pixelVersion; }
    std::uint32_t SamplerVersion() const { return m_samplerVersion; }
    const GpuCache& Gpu() const { return m_gpu; }

private:
    std::string m_name;
    int m_width = 1;
    int m_height = 1;
    bool m_mipmaps = false;
    TextureFilter m_filter = TextureFilter::Bilinear;
    TextureWrap m_wrap = TextureWrap::Repeat;
    std::vector<Colour32> m_pixels;
    std::uint32_t m_pixelVersion = 0;
    std::uint32_t m_samplerVersion = 0;
    GpuCache m_gpu;
};

} // namespace Engine
