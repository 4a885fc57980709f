/*
 * Opens scalable font files through FreeType and turns their glyphs into coverage bitmaps. Open
 * stores the face's metrics divided by its units per em, and advances and kerning are read
 * unscaled, so none of them depends on the pixel size last set on the face. Rasterise does change
 * that size and the face's single glyph slot, so two calls on one face must not overlap. It
 * reshapes the loaded outline in place, then renders it or strokes a copy.
 */
#include "Engine/UI/FontFace.h"

#include "Engine/Base/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cstring>

namespace Engine::UI
{
namespace
{

// Synthetic bold grows each stroke by this share of the size; synthetic italic slants by this much per unit up.
constexpr float EMBOLDEN_EM = 0.04f;
constexpr float SLANT = 0.2f;

// The one FreeType library of the process (main thread only), kept until exit.
FT_Library Library()
{
    // Runs once; a failed start is remembered as null too, so there is no second try and the error
    // is logged once.
    static FT_Library s_library = []
    {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
        {
            Log::Error("text: FreeType could not start; texts draw nothing");
            return static_cast<FT_Library>(nullptr);
        }
        return library;
    }();
    return s_library;
}

// Copies the pixels out, because FreeType reuses or frees its buffer, and drops the row padding.
GlyphBitmap CopyBitmap(const FT_Bitmap& bitmap, int left, int top)
{
    GlyphBitmap result;
    result.width = static_cast<int>(bitmap.width);
    result.height = static_cast<int>(bitmap.rows);
    result.left = left;
    result.top = top;
    result.coverage.resize(static_cast<std::size_t>(result.width * result.height));
    const int pitch = bitmap.pitch;
    for (int row = 0; row < result.height; ++row)
    {
        // A negative pitch means the bottom row comes first in memory: with 3 rows and pitch -8,
        // row 0 is read at offset 16.
        const unsigned char* source =
            pitch >= 0 ? bitmap.buffer + row * pitch : bitmap.buffer + (result.height - 1 - row) * -pitch;
        std::memcpy(result.coverage.data() + static_cast<std::ptrdiff_t>(row * result.width), source,
                    static_cast<std::size_t>(result.width));
    }
    return result;
}

} // namespace

std::unique_ptr<FontFace> FontFace::Open(const std::string& path)
{
    FT_Library library = Library();
    if (library == nullptr)
    {
        return nullptr;
    }
    FT_Face face = nullptr;
    if (path.empty() || FT_New_Face(library, path.c_str(), 0, &face) != 0)
    {
        Log::Error("text: cannot read the font file '{}'", path);
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face))
    {
        Log::Error("text: '{}' is not a scalable font", path);
        // No FontFace owns the face yet, so it has to be released here.
        FT_Done_Face(face);
        return nullptr;
    }
    std::unique_ptr<FontFace> opened(new FontFace());
    opened->m_face = face;
    opened->m_path = path;
    opened->m_family = face->family_name != nullptr ? face->family_name : "";
    opened->m_bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    opened->m_italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    opened->m_hasKerning = FT_HAS_KERNING(face);
    // At least 1, as the metrics are divided by it: an ascender of 1536 in a 2048-unit font
    // becomes 0.75.
    opened->m_unitsPerEm = static_cast<float>(std::max<FT_UShort>(face->units_per_EM, 1));
    opened->m_ascender = static_cast<float>(face->ascender) / opened->m_unitsPerEm;
    opened->m_descender = static_cast<float>(face->descender) / opened->m_unitsPerEm;
    opened->m_lineHeight = static_cast<float>(face->height) / opened->m_unitsPerEm;
    if (opened->m_lineHeight <= 0.0f)
    {
        opened->m_lineHeight = opened->m_ascender - opened->m_descender;
    }
    return opened;
}

FontFace::~FontFace()
{
    if (m_face != nullptr)
    {
        FT_Done_Face(m_face);
    }
}

std::uint32_t FontFace::GlyphIndex(char32_t codepoint) const
{
    return FT_Get_Char_Index(m_face, static_cast<FT_ULong>(codepoint));
}

float FontFace::Advance(std::uint32_t glyph) const
{
    FT_Fixed advance = 0;
    // Unscaled advances come in font units: 1024 of 2048 gives 0.5 em. A failed lookup counts as
    // no advance.
    if (FT_Get_Advance(m_face, glyph, FT_LOAD_NO_SCALE, &advance) != 0)
    {
        return 0.0f;
    }
    return static_cast<float>(advance) / m_unitsPerEm;
}

float FontFace::Kerning(std::uint32_t left, std::uint32_t right) const
{
    if (!m_hasKerning || left == 0 || right == 0)
    {
        return 0.0f;
    }
    FT_Vector kerning{};
    if (FT_Get_Kerning(m_face, left, right, FT_KERNING_UNSCALED, &kerning) != 0)
    {
        return 0.0f;
    }
    return static_cast<float>(kerning.x) / m_unitsPerEm;
}

GlyphBitmap FontFace::Rasterise(std::uint32_t glyph, const GlyphRaster& raster) const
{
    const int pixelSize = std::clamp(raster.pixelSize, 1, 1024);
    // Embedded bitmaps are refused because slanting, emboldening and stroking need an outline.
    if (FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0 ||
        m_face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    {
        return {};
    }
    FT_GlyphSlot slot = m_face->glyph;
    if (raster.slant)
    {
        // 16.16 fixed point, where 0x10000 is 1: x gains 0.2 of y, so a point 10 pixels up moves 2
        // to the right and the baseline stays put.
        FT_Matrix shear{0x10000, static_cast<FT_Fixed>(SLANT * 0x10000), 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &shear);
    }
    if (raster.embolden)
    {
        // Outline units are 1/64 pixel: size 50 gives 50 * 0.04 * 64 = 128, or 2 pixels.
        const auto strength = static_cast<FT_Pos>(static_cast<float>(pixelSize) * EMBOLDEN_EM * 64.0f);
        FT_Outline_EmboldenXY(&slot->outline, strength, strength);
        // Emboldening grows the outline up and to the right; move it back by half so the stroke stays centred.
        FT_Outline_Translate(&slot->outline, -strength / 2, -strength / 2);
    }
    if (raster.outlinePixels <= 0)
    {
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        {
            return {};
        }
        return CopyBitmap(slot->bitmap, slot->bitmap_left, slot->bitmap_top);
    }

    // The copy carries the slant and emboldening already applied to the slot.
    FT_Glyph copy = nullptr;
    if (FT_Get_Glyph(slot, &copy) != 0)
    {
        return {};
    }
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(Library(), &stroker) != 0)
    {
        FT_Done_Glyph(copy);
        return {};
    }
    // The radius is in 1/64 pixel as well: 2 pixels are 128.
    FT_Stroker_Set(stroker, static_cast<FT_Fixed>(raster.outlinePixels * 64), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    GlyphBitmap result;
    // Takes the outer border, which renders as the glyph grown by the radius. The last argument of
    // each call replaces the copy and frees the old glyph, so one FT_Done_Glyph below is enough.
    if (FT_Glyph_StrokeBorder(&copy, stroker, false, true) == 0 &&
        FT_Glyph_To_Bitmap(&copy, FT_RENDER_MODE_NORMAL, nullptr, true) == 0)
    {
        const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(copy);
        result = CopyBitmap(bitmapGlyph->bitmap, bitmapGlyph->left, bitmapGlyph->top);
    }
    FT_Stroker_Done(stroker);
    FT_Done_Glyph(copy);
    return result;
}

} // namespace Engine::UI
