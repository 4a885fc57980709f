/*
 * Places styled characters as glyphs on lines inside an area, with y growing upwards from its
 * bottom edge. One pass at a given size measures the characters, cuts them into ranges for the
 * lines, then aligns and emits them; best fit repeats that pass at different sizes and keeps the
 * largest that fits. A negative width means no limit. Spaces move the pen but yield no glyph.
 */
#include "Engine/UI/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI
{
namespace
{

// Room for rounding when comparing a text's size with its rectangle.
constexpr float FIT_TOLERANCE = 0.01f;

// A no-break space is not in this list, so it is treated as part of a word.
bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == 0x3000;
}

struct Measured
{
    GlyphSource source;
    float advance = 0.0f; // canvas units, kerning with the previous glyph included
};

struct Layout
{
    TextLayoutResult result;
    // A word was cut because it alone was wider than the area. Such a layout does not count as
    // fitting, which makes best fit try smaller sizes.
    bool brokeWord = false;
};

Layout LayOutAt(const std::vector<StyledCharacter>& characters, const Font& font, const TextLayoutSettings& settings,
                Vector2 area, float size)
{
    Layout layout;
    TextLayoutResult& result = layout.result;
    result.size = size;

    std::vector<Measured> measured(characters.size());
    for (std::size_t i = 0; i < characters.size(); ++i)
    {
        const StyledCharacter& character = characters[i];
        if (character.codepoint == U'\n')
        {
            // Keeps its slot with zero advance, so measured and characters share indices.
            continue;
        }
        const char32_t drawn = character.codepoint == U'\t' ? U' ' : character.codepoint;
        measured[i].source = font.Find(drawn, character.bold, character.italic);
        measured[i].advance = measured[i].source.advance * size;
        if (i > 0 && characters[i - 1].codepoint != U'\n')
        {
            // Kerning is stored with the later glyph of a pair, which lets the first glyph of a
            // line drop it.
            measured[i].advance += Font::Kerning(measured[i - 1].source, measured[i].source) * size;
        }
    }

    // Break into lines: [start, end) ranges of characters, each with its width.
    struct Range
    {
        std::size_t start;
        std::size_t end;
    };
    std::vector<Range> ranges;
    const bool limited = settings.wrap && area.x >= 0.0f;
    std::size_t lineStart = 0;
    float x = 0.0f;
    std::size_t lastSpace = characters.size(); // none in this line yet
    for (std::size_t i = 0; i < characters.size(); ++i)
    {
        const char32_t c = characters[i].codepoint;
        if (c == U'\n')
        {
            ranges.push_back({lineStart, i});
            lineStart = i + 1;
            x = 0.0f;
            lastSpace = characters.size();
            continue;
        }
        if (IsSpace(c))
        {
            lastSpace = i;
            x += measured[i].advance;
            continue; // spaces may hang past the edge
        }
        // Take "ab cd" with 10-unit characters in a width of 45: d would reach 50, so the line
        // ends at the space and c moves down, giving x = 10 before d is added. Testing i >
        // lineStart keeps a character wider than the area from leaving an empty line before it.
        if (limited && x + measured[i].advance > area.x + FIT_TOLERANCE && i > lineStart)
        {
            if (lastSpace < characters.size() && lastSpace >= lineStart)
            {
                ranges.push_back({lineStart, lastSpace});
                lineStart = lastSpace + 1;
                while (lineStart < i && IsSpace(characters[lineStart].codepoint))
                {
                    ++lineStart;
                }
            }
            else
            {
                ranges.push_back({lineStart, i});
                lineStart = i;
                layout.brokeWord = true;
            }
            lastSpace = characters.size();
            x = 0.0f;
            for (std::size_t k = lineStart; k < i; ++k)
            {
                x += measured[k].advance;
            }
        }
        x += measured[i].advance;
    }
    // The last line has no newline to close it. Empty text still gets one line, and a trailing
    // newline adds an empty one.
    ranges.push_back({lineStart, characters.size()});

    const float ascender = font.Ascender() * size;
    const float descender = font.Descender() * size;
    const float lineHeight = font.LineHeight() * size * settings.lineSpacing;
    // The first line's height plus one step per further line. With ascender 32, descender -8 and
    // step 48, two lines take 88; with fraction.y 0.5 in a height of 200, the top is at 144 and
    // the first baseline at 112.
    const float blockHeight = ascender - descender + lineHeight * static_cast<float>(ranges.size() - 1);
    const Vector2 fraction = AlignmentFraction(settings.alignment);
    const float areaHeight = std::max(area.y, 0.0f);
    // The block's top edge, from the rectangle's bottom.
    const float top = areaHeight - (areaHeight - blockHeight) * (1.0f - fraction.y);
    const float areaWidth = area.x >= 0.0f ? area.x : 0.0f;

    for (std::size_t lineIndex = 0; lineIndex < ranges.size(); ++lineIndex)
    {
        const Range& range = ranges[lineIndex];
        float width = 0.0f;
        float run = 0.0f;
        for (std::size_t i = range.start; i < range.end; ++i)
        {
            run += (i == range.start ? measured[i].source.advance * size : measured[i].advance);
            if (!IsSpace(characters[i].codepoint))
            {
                // Trailing spaces add to run but not to width, so they do not shift centred or
                // right-aligned lines.
                width = run;
            }
        }
        TextLine line;
        line.firstGlyph = static_cast<int>(result.glyphs.size());
        line.width = width;
        line.baseline = top - ascender - lineHeight * static_cast<float>(lineIndex);
        float pen = (areaWidth - width) * fraction.x;
        for (std::size_t i = range.start; i < range.end; ++i)
        {
            pen += i == range.start ? 0.0f : measured[i].advance - measured[i].source.advance * size;
            if (!IsSpace(characters[i].codepoint))
            {
                result.glyphs.push_back({measured[i].source,
                                         characters[i].codepoint,
                                         {pen, line.baseline},
                                         size,
                                         characters[i].colour,
                                         static_cast<int>(lineIndex)});
            }
            pen += measured[i].source.advance * size;
        }
        line.glyphCount = static_cast<int>(result.glyphs.size()) - line.firstGlyph;
        result.lines.push_back(line);
        result.extent.x = std::max(result.extent.x, width);
    }
    result.extent.y = blockHeight;
    result.fits = !layout.brokeWord && blockHeight <= areaHeight + FIT_TOLERANCE &&
                  (area.x < 0.0f || result.extent.x <= area.x + FIT_TOLERANCE);
    return layout;
}

} // namespace

TextLayoutResult LayOutText(const std::vector<StyledCharacter>& characters, const Font& font,
                            const TextLayoutSettings& settings, Vector2 area)
{
    if (!settings.bestFit)
    {
        return LayOutAt(characters, font, settings, area, std::max(settings.size, 0.0f)).result;
    }
    // The largest whole size that fits; sizes that fit form a range from the smallest up, so halve the gap.
    int low = static_cast<int>(std::ceil(std::max(settings.bestFitMinSize, 1.0f)));
    // If the maximum is below the minimum, just the minimum is tried.
    int high = std::max(static_cast<int>(std::floor(settings.bestFitMaxSize)), low);
    Layout best = LayOutAt(characters, font, settings, area, static_cast<float>(low));
    // Nothing smaller is allowed, so the overflowing layout is returned.
    if (!best.result.fits)
    {
        return best.result;
    }
    while (low < high)
    {
        // Rounds up so the range shrinks each time: with 39 and 40 it tries 40, whereas rounding
        // down would pick 39 again and loop for ever if it fits.
        const int middle = low + (high - low + 1) / 2;
        Layout attempt = LayOutAt(characters, font, settings, area, static_cast<float>(middle));
        if (attempt.result.fits)
        {
            low = middle;
            best = std::move(attempt);
        }
        else
        {
            high = middle - 1;
        }
    }
    return best.result;
}

} // namespace Engine::UI
