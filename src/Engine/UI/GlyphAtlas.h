// The texture that all UI texts draw their glyphs from: each glyph is rasterised once per face, pixel size, style
// and outline width, and packed in rows (shelves) into the texture's CPU pixels (white, coverage in alpha).
// When the texture is full, the glyphs asked for that frame are skipped and at the start of the next frame it
// grows (up to its largest size) or starts afresh; texts rebuild their meshes every frame, so nothing is lost.
#pragma once

#include "Engine/Render/Rect.h"
#include "Engine/UI/FontFace.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Engine
{
class Texture;
}

namespace Engine::UI
{

struct GlyphKey
{
    const FontFace* face = nullptr;
    std::uint32_t glyph = 0;
    std::uint16_t pixelSize = 0;
    std::uint8_t outlinePixels = 0;
    bool embolden = false;
    bool slant = false;

    friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

struct AtlasGlyph
{
    RectInt pixels; // in the atlas; empty for a glyph with no ink (a space)
    int left = 0;   // from the pen to the bitmap's left edge, pixels
    int top = 0;    // from the baseline up to the bitmap's top edge, pixels
};

class GlyphAtlas
{
public:
    explicit GlyphAtlas(int initialSize = 1024, int largestSize = 4096);
    ~GlyphAtlas();

    // The atlas the canvases share.
    static GlyphAtlas& Shared();

    // The glyph, rasterised and packed on first use; nullptr when it did not fit this frame.
    const AtlasGlyph* Find(const GlyphKey& key);
    // Grows or clears after a frame in which the atlas ran full.
    void BeginFrame();
    // Hands new glyphs to the renderer (Texture::Apply) when any were added.
    void ApplyChanges();

    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
    int Size() const { return m_size; }
    int GlyphCount() const { return static_cast<int>(m_glyphs.size()); }
    // Counts fresh starts (after the largest size ran full).
    int Generation() const { return m_generation; }

private:
    struct KeyHash
    {
        std::size_t operator()(const GlyphKey& key) const;
    };

    bool Pack(int width, int height, RectInt& placed);
    void Reset(int size);

    std::shared_ptr<Texture> m_texture;
    std::unordered_map<GlyphKey, AtlasGlyph, KeyHash> m_glyphs;
    int m_size = 0;
    int m_largestSize = 0;
    int m_shelfX = 0;
    int m_shelfY = 0;
    int m_shelfHeight = 0;
    bool m_full = false;
    bool m_changed = false;
    int m_generation = 0;
};

} // namespace Engine::UI
