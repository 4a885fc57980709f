// Lays out a UI text in a rectangle: glyphs from the font (and its fallbacks), kerning, line breaks at spaces
// when wrapping (a word wider than the line is broken between characters), explicit line breaks, the nine
// alignments, and best fit: the largest size in a range at which the text fits the rectangle without breaking a
// word. Positions are in canvas units from the rectangle's bottom-left corner, pens on the baseline.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/UI/Alignment.h"
#include "Engine/UI/Font.h"
#include "Engine/UI/RichText.h"

#include <optional>
#include <vector>

namespace Engine::UI
{

struct TextLayoutSettings
{
    float size = 40.0f; // canvas units per em
    Alignment alignment = Alignment::TopLeft;
    bool wrap = true;
    float lineSpacing = 1.0f; // times the font's line height
    bool bestFit = false;
    float bestFitMinSize = 10.0f;
    float bestFitMaxSize = 40.0f;
};

struct LaidGlyph
{
    GlyphSource source;
    char32_t codepoint = 0;
    Vector2 pen{0.0f};
    float size = 0.0f;
    std::optional<Colour> colour;
    int line = 0;
};

struct TextLine
{
    int firstGlyph = 0;
    int glyphCount = 0;
    float width = 0.0f; // without trailing spaces
    float baseline = 0.0f;
};

struct TextLayoutResult
{
    std::vector<LaidGlyph> glyphs; // spaces and line breaks are left out
    std::vector<TextLine> lines;
    float size = 0.0f;    // the size used (the best fit's choice)
    Vector2 extent{0.0f}; // widest line, and the lines' total height
    // Whether the text fits the rectangle at that size without a word broken apart.
    bool fits = true;
};

// `area` is the rectangle's size; a negative width means no limit (for a preferred size).
TextLayoutResult LayOutText(const std::vector<StyledCharacter>& characters, const Font& font,
                            const TextLayoutSettings& settings, Vector2 area);

} // namespace Engine::UI
