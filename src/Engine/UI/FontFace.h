// One font file opened with FreeType: which glyphs it has, their advances and kerning in ems, its line metrics,
// and glyph bitmaps rasterised at a pixel size (optionally emboldened, slanted or stroked for an outline).
// FreeType stays inside FontFace.cpp; nothing else includes its headers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;

namespace Engine::UI
{

// A glyph's coverage (0..255), rows from the top, and where it sits from the pen on the baseline (pixels, y up).
struct GlyphBitmap
{
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> coverage;
};

struct GlyphRaster
{
    int pixelSize = 16;
    bool embolden = false;
    bool slant = false;
    // Stroke width around the glyph in pixels (0: the glyph itself).
    int outlinePixels = 0;
};

class FontFace
{
public:
    // The face in a font file; none, and one log line naming the file, when it cannot be read.
    [[nodiscard]] static std::unique_ptr<FontFace> Open(const std::string& path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& Path() const { return m_path; }
    const std::string& FamilyName() const { return m_family; }
    bool IsBold() const { return m_bold; }
    bool IsItalic() const { return m_italic; }

    // 0 when the face has no glyph for the character.
    std::uint32_t GlyphIndex(char32_t codepoint) const;
    // In ems (multiply by the text size).
    float Advance(std::uint32_t glyph) const;
    float Kerning(std::uint32_t left, std::uint32_t right) const;
    float Ascender() const { return m_ascender; }
    float Descender() const { return m_descender; } // negative: below the baseline
    float LineHeight() const { return m_lineHeight; }

    GlyphBitmap Rasterise(std::uint32_t glyph, const GlyphRaster& raster) const;

private:
    FontFace() = default;

    FT_FaceRec_* m_face = nullptr;
    std::string m_path;
    std::string m_family;
    bool m_bold = false;
    bool m_italic = false;
    bool m_hasKerning = false;
    float m_unitsPerEm = 1000.0f;
    float m_ascender = 0.8f;
    float m_descender = -0.2f;
    float m_lineHeight = 1.2f;
};

} // namespace Engine::UI
