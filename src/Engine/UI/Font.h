// A typeface for UI texts: up to four faces of one family (regular, bold, italic, bold italic) and a fallback
// font for characters the family lacks. A style the family has no file for is synthesised from the nearest face
// (outlines emboldened, or slanted). Metrics are in ems: multiply by the text size.
//
// Rounded() is the game's own type, the rounded Comfortaa with DejaVu Sans behind it; Plain() is DejaVu Sans.
// Font files are looked up in $SCOOPS_FONT_DIR, then in the system's font folders.
#pragma once

#include "Engine/UI/FontFace.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Engine::UI
{

struct FontFiles
{
    std::string regular;
    std::string bold;
    std::string italic;
    std::string boldItalic;
};

// Where a character's glyph comes from, and how it is drawn.
struct GlyphSource
{
    const FontFace* face = nullptr;
    std::uint32_t glyph = 0;
    bool embolden = false;
    bool slant = false;
    float advance = 0.0f; // ems
};

class Font
{
public:
    // Opens the files (the styles may be left empty). None, with a log line, when the regular face cannot be read.
    [[nodiscard]] static std::shared_ptr<Font> Load(std::string name, const FontFiles& files,
                                                    std::shared_ptr<Font> fallback = nullptr);
    // The game's rounded type, falling back to Plain() for missing characters, and in its place when it is not
    // installed (logged once).
    static std::shared_ptr<Font> Rounded();
    // DejaVu Sans; none when not even that is installed (logged once).
    static std::shared_ptr<Font> Plain();
    // The path of an installed font file by its file name, or "" when there is none.
    static std::string FindFontFile(std::string_view fileName);

    const std::string& Name() const { return m_name; }
    const std::shared_ptr<Font>& Fallback() const { return m_fallback; }
    // Whether a face of its own of that style exists (not synthesised).
    bool HasFace(bool bold, bool italic) const;

    // The glyph for a character in a style: from this family, else from the fallbacks, else this family's
    // missing-glyph box.
    GlyphSource Find(char32_t codepoint, bool bold, bool italic) const;
    // Kerning between two glyphs of the same face (ems), 0 otherwise.
    static float Kerning(const GlyphSource& left, const GlyphSource& right);

    float Ascender() const { return m_regular->Ascender(); }
    float Descender() const { return m_regular->Descender(); }
    float LineHeight() const { return m_regular->LineHeight(); }

private:
    Font() = default;
    bool FindOwn(char32_t codepoint, bool bold, bool italic, GlyphSource& source) const;

    std::string m_name;
    std::unique_ptr<FontFace> m_regular;
    std::unique_ptr<FontFace> m_bold;
    std::unique_ptr<FontFace> m_italic;
    std::unique_ptr<FontFace> m_boldItalic;
    std::shared_ptr<Font> m_fallback;
};

} // namespace Engine::UI
