/*
 * Turns a string and its settings into textured quads. The text is parsed into styled characters
 * and laid out for an area, and that layout stays cached under a key of its inputs; setters just
 * store values, and the next key comparison notices the change. Fill and outline share one glyph
 * routine and the same layout, so they line up. The text's own colour is applied while drawing, so
 * changing it needs no new layout.
 */
#include "Engine/UI/Text.h"

#include "Engine/Render/Texture.h"
#include "Engine/UI/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI
{

Text::Text(const TextSettings& settings)
    : m_text(settings.text), m_font(settings.font), m_size(settings.size), m_alignment(settings.alignment),
      m_wrap(settings.wrap), m_markup(settings.markup), m_bold(settings.bold), m_italic(settings.italic),
      m_lineSpacing(settings.lineSpacing), m_bestFit(settings.bestFit), m_bestFitMinSize(settings.bestFitMinSize),
      m_bestFitMaxSize(settings.bestFitMaxSize)
{
    m_colour = settings.colour;
    m_raycastTarget = settings.raycastTarget;
    ExposeField("size", &m_size);
}

void Text::SetBestFit(bool enabled, float minSize, float maxSize)
{
    m_bestFit = enabled;
    m_bestFitMinSize = minSize;
    m_bestFitMaxSize = maxSize;
}

const Font* Text::FontInUse() const
{
    if (m_font != nullptr)
    {
        return m_font.get();
    }
    return Font::Rounded().get();
}

Text::LayoutKey Text::KeyFor(Vector2 area) const
{
    // Values follow the declaration order of LayoutKey's fields. A new setting that affects layout
    // must be added to both, or LayoutIn would go on returning the old result.
    return {m_text,   FontInUse(),   m_size,    m_alignment,      m_wrap,           m_markup, m_bold,
            m_italic, m_lineSpacing, m_bestFit, m_bestFitMinSize, m_bestFitMaxSize, area};
}

// Returns a reference to the single cached result, which the next call with a different key
// overwrites. Without a font it caches an empty layout, and BuildGlyphs then draws nothing.
const TextLayoutResult& Text::LayoutIn(Vector2 area) const
{
    LayoutKey key = KeyFor(area);
    if (m_hasCache && key == m_cachedKey)
    {
        return m_cached;
    }
    m_cached = {};
    if (const Font* font = key.font; font != nullptr)
    {
        const TextLayoutSettings settings{.size = m_size,
                                          .alignment = m_alignment,
                                          .wrap = m_wrap,
                                          .lineSpacing = m_lineSpacing,
                                          .bestFit = m_bestFit,
                                          .bestFitMinSize = m_bestFitMinSize,
                                          .bestFitMaxSize = m_bestFitMaxSize};
        m_cached = LayOutText(ParseRichText(m_text, m_markup, m_bold, m_italic), *font, settings, area);
    }
    m_cachedKey = std::move(key);
    m_hasCache = true;
    return m_cached;
}

const TextLayoutResult& Text::Layout() const
{
    return LayoutIn(GetRectangle().Size());
}

Vector2 Text::PreferredSize(float widthLimit) const
{
    const Font* font = FontInUse();
    if (font == nullptr)
    {
        return Vector2(0.0f);
    }
    // Measured apart from the cache, which keeps the layout in the element's own rectangle.
    const TextLayoutSettings settings{
        .size = m_size, .alignment = m_alignment, .wrap = m_wrap && widthLimit >= 0.0f, .lineSpacing = m_lineSpacing};
    // A negative width limit has switched wrapping off. The height of -1 counts as 0, which moves
    // the lines but leaves the extent unchanged.
    const TextLayoutResult measured =
        LayOutText(ParseRichText(m_text, m_markup, m_bold, m_italic), *font, settings, {widthLimit, -1.0f});
    return {measured.extent.x, measured.extent.y};
}

void Text::BuildMesh(UIMesh& mesh, const MeshContext& context) const
{
    BuildGlyphs(mesh, context, 0, nullptr);
}

void Text::BuildOutline(UIMesh& mesh, const MeshContext& context, float thickness, const Colour& colour) const
{
    // An outline 2 units thick at 1.5 pixels per unit becomes 3 pixels. The lower bound keeps thin
    // outlines at one pixel, and the upper one is the most the 8-bit field below can hold.
    const int outlinePixels = std::clamp(static_cast<int>(std::lround(thickness * context.pixelsPerUnit)), 1, 255);
    BuildGlyphs(mesh, context, outlinePixels, &colour);
}

void Text::BuildGlyphs(UIMesh& mesh, const MeshContext& context, int outlinePixels, const Colour* recolour) const
{
    const TextLayoutResult& layout = LayoutIn(context.frame.rect.Size());
    if (layout.glyphs.empty())
    {
        return;
    }
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    mesh.SetTexture(atlas.GetTexture());
    const float density = std::max(context.pixelsPerUnit, 1e-3f);
    // Size 40 at a density of 1.5 asks the atlas for 60-pixel glyphs.
    const auto pixelSize = static_cast<std::uint16_t>(std::clamp(std::lround(layout.size * density), 1L, 1024L));
    const Vector2 origin = context.frame.rect.Min();
    const Colour drawn = DrawnColour(context.alpha);
    const float atlasSize = static_cast<float>(atlas.Size());
    for (const LaidGlyph& laid : layout.glyphs)
    {
        const AtlasGlyph* glyph = atlas.Find({.face = laid.source.face,
                                              .glyph = laid.source.glyph,
                                              .pixelSize = pixelSize,
                                              .outlinePixels = static_cast<std::uint8_t>(outlinePixels),
                                              .embolden = laid.source.embolden,
                                              .slant = laid.source.slant});
        if (glyph == nullptr || glyph->pixels.IsEmpty())
        {
            continue;
        }
        // An outline's colour wins over markup, and markup over the text's own. Either one
        // replaces red, green and blue but multiplies its alpha by the drawn alpha, so fading the
        // element fades it too: 0.5 on 0.5 gives 0.25.
        Colour colour = drawn;
        if (recolour != nullptr)
        {
            colour = {recolour->r, recolour->g, recolour->b, recolour->a * drawn.a};
        }
        else if (laid.colour.has_value())
        {
            colour = {laid.colour->r, laid.colour->g, laid.colour->b, laid.colour->a * drawn.a};
        }
        // The pen lands on a whole pixel, so the glyph's texels map one to one onto the screen's.
        const Vector2 pen = context.snapToPixel ? context.snapToPixel(origin + laid.pen) : origin + laid.pen;
        // Here left and top are pixels from the pen, with y upwards, so subtracting the height
        // gives the lower edge. Left 2, top 30 and height 28 at density 2 put the corner at pen +
        // (1, 1).
        const Vector2 min =
            pen +
            Vector2(static_cast<float>(glyph->left), static_cast<float>(glyph->top - glyph->pixels.height)) / density;
        const Vector2 max = min + Vector2(glyph->pixels.Size()) / density;
        const Vector2 uvMin = Vector2(glyph->pixels.Min()) / atlasSize;
        const Vector2 uvMax = Vector2(glyph->pixels.Min() + glyph->pixels.Size()) / atlasSize;
        mesh.AddQuad(min, max, uvMin, uvMax, colour);
    }
}

} // namespace Engine::UI
