// Where each flavour of a level's tub lies, as the player bot reads it off the flavour map: every pixel as the
// index of the palette colour the judging would count it as, looked up at surface UV the way the ball painter
// looks up the strip, and the places where two flavours meet.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/Texture.h"

#include <cstdint>
#include <vector>

class FlavourMap
{
public:
    FlavourMap() = default;
    // `pixels` row by row (x + width × y, row 0 at v = 0). Each pixel becomes its nearest palette colour, ties to
    // the earlier entry, as the colour census counts it.
    FlavourMap(int width, int height, const std::vector<Engine::Colour32>& pixels,
               const std::vector<Engine::Colour>& palette);
    FlavourMap(const Engine::Texture& flavours, const std::vector<Engine::Colour>& palette);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int PaletteSize() const { return m_paletteSize; }
    bool IsEmpty() const { return m_indices.empty(); }

    // The palette index under a surface UV, read as the painter reads the flavour map: pixel (int)(u × W) +
    // W × (int)(v × H). Off the map the painter paints black, which counts as the colour nearest to black.
    int ColourAt(Engine::Vector2 uv) const;
    int ColourAtPixel(int x, int y) const { return m_indices[static_cast<size_t>(x + m_width * y)]; }
    // The palette index that black counts as.
    int BlackColour() const { return m_blackColour; }

    // UV centres of the pixels of colour `a` that touch a pixel of colour `b` (left, right, below or above), in
    // pixel order, thinned to at most `maxPoints` evenly spread ones.
    std::vector<Engine::Vector2> Boundary(int a, int b, int maxPoints) const;
    // Pixels of each colour, as a share of the map.
    std::vector<float> Shares() const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_paletteSize = 0;
    int m_blackColour = 0;
    std::vector<std::uint8_t> m_indices;
};
