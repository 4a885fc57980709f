/*
 * Keeps rasterised glyphs in one texture and hands out their places. Find answers from the map, or
 * rasterises through the key's face, packs a place and writes the coverage into the texture's
 * alpha; ApplyChanges belongs after a frame's Find calls to pass those pixels on. The first glyph
 * that does not fit marks the atlas full, which blocks new glyphs until BeginFrame resets it. A
 * reset empties the map, so pointers from Find must not be kept across BeginFrame.
 */
#include "Engine/UI/GlyphAtlas.h"

#include "Engine/Render/Texture.h"

#include <algorithm>
#include <functional>

namespace Engine::UI
{
namespace
{

// Empty pixels around each glyph, so that filtering never bleeds a neighbour in.
constexpr int GUTTER = 1;

} // namespace

std::size_t GlyphAtlas::KeyHash::operator()(const GlyphKey& key) const
{
    std::size_t hash = std::hash<const void*>()(key.face);
    const auto mix = [&hash](std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
    mix(key.glyph);
    mix(key.pixelSize);
    mix(key.outlinePixels);
    // Both flags share one number from 0 to 3: bold without slant is 2.
    mix(static_cast<std::size_t>(key.embolden) * 2 + static_cast<std::size_t>(key.slant));
    return hash;
}

GlyphAtlas::GlyphAtlas(int initialSize, int largestSize) : m_largestSize(std::max(largestSize, initialSize))
{
    m_texture = std::make_shared<Texture>(TextureSettings{.name = "GlyphAtlas",
                                                          .width = initialSize,
                                                          .height = initialSize,
                                                          .wrap = TextureWrap::Clamp,
                                                          .fill = {255, 255, 255, 0}});
    // The texture must exist by now, since Reset compares its size.
    Reset(initialSize);
}

GlyphAtlas::~GlyphAtlas() = default;

GlyphAtlas& GlyphAtlas::Shared()
{
    static GlyphAtlas s_shared;
    return s_shared;
}

void GlyphAtlas::Reset(int size)
{
    m_size = size;
    if (m_texture->Width() != size || m_texture->Height() != size)
    {
        m_texture->Reinitialise(size, size, {255, 255, 255, 0});
    }
    else
    {
        // White has to be in place beforehand, because Find writes alpha alone.
        m_texture->Fill(Colour(1.0f, 1.0f, 1.0f, 0.0f));
    }
    m_glyphs.clear();
    m_shelfX = 0;
    m_shelfY = 0;
    m_shelfHeight = 0;
    m_full = false;
    m_changed = true;
}

void GlyphAtlas::BeginFrame()
{
    if (!m_full)
    {
        return;
    }
    if (m_size < m_largestSize)
    {
        // With sizes 1024 and 3000 the atlas grows to 2048, then 3000. Growing leaves the
        // generation as it is.
        Reset(std::min(m_size * 2, m_largestSize));
    }
    else
    {
        Reset(m_size);
        ++m_generation;
    }
}

void GlyphAtlas::ApplyChanges()
{
    if (m_changed)
    {
        m_texture->Apply();
        m_changed = false;
    }
}

// Fills a shelf from left to right and opens the next one when the width runs out. At size 1024
// with the shelf at 1000, a glyph 30 wide needs 32 and starts a new shelf.
bool GlyphAtlas::Pack(int width, int height, RectInt& placed)
{
    const int paddedWidth = width + 2 * GUTTER;
    const int paddedHeight = height + 2 * GUTTER;
    if (paddedWidth > m_size || paddedHeight > m_size)
    {
        return false;
    }
    if (m_shelfX + paddedWidth > m_size)
    {
        m_shelfY += m_shelfHeight;
        m_shelfX = 0;
        m_shelfHeight = 0;
    }
    if (m_shelfY + paddedHeight > m_size)
    {
        return false;
    }
    placed = {m_shelfX + GUTTER, m_shelfY + GUTTER, width, height};
    m_shelfX += paddedWidth;
    // The tallest glyph so far sets where the next shelf starts.
    m_shelfHeight = std::max(m_shelfHeight, paddedHeight);
    return true;
}

// The map keeps its elements in place while it grows, so a returned pointer lasts until the next
// reset.
const AtlasGlyph* GlyphAtlas::Find(const GlyphKey& key)
{
    if (const auto found = m_glyphs.find(key); found != m_glyphs.end())
    {
        return &found->second;
    }
    if (key.face == nullptr || m_full)
    {
        return nullptr;
    }
    const GlyphBitmap bitmap = key.face->Rasterise(
        key.glyph,
        {.pixelSize = key.pixelSize, .embolden = key.embolden, .slant = key.slant, .outlinePixels = key.outlinePixels});
    // A glyph without pixels is stored too, with an empty rectangle, so it is not rasterised
    // again.
    AtlasGlyph glyph{{0, 0, 0, 0}, bitmap.left, bitmap.top};
    if (bitmap.width > 0 && bitmap.height > 0)
    {
        if (!Pack(bitmap.width, bitmap.height, glyph.pixels))
        {
            m_full = true;
            return nullptr;
        }
        // Texture rows run from the bottom up; bitmap rows from the top down.
        auto pixels = m_texture->EditPixels32();
        for (int row = 0; row < bitmap.height; ++row)
        {
            // With y 1 and height 10, bitmap row 0 goes to texture row 10 and row 9 to row 1.
            const int y = glyph.pixels.y + glyph.pixels.height - 1 - row;
            for (int column = 0; column < bitmap.width; ++column)
            {
                pixels[static_cast<std::size_t>(glyph.pixels.x + column + y * m_size)].a =
                    bitmap.coverage[static_cast<std::size_t>(column + row * bitmap.width)];
            }
        }
        m_changed = true;
    }
    return &m_glyphs.emplace(key, glyph).first->second;
}

} // namespace Engine::UI
