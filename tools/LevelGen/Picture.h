// A picture being painted: float RGBA pixels, rows from the top down as in a PNG file. The painters draw into a
// larger picture and shrink it (averaging blocks of pixels) for smooth edges.
#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace LevelGen
{

using Rgba = glm::vec4;
using Rgb = glm::vec3;

class Picture
{
public:
    Picture(int width, int height, Rgba fill = Rgba(0.0f));

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    const Rgba& At(int x, int y) const { return m_pixels[static_cast<size_t>(x + m_width * y)]; }
    Rgba& At(int x, int y) { return m_pixels[static_cast<size_t>(x + m_width * y)]; }
    // Paints `colour` over the pixel with the given coverage (straight alpha, "over").
    void Blend(int x, int y, const Rgb& colour, float alpha);

    // Each block of factor x factor pixels becomes one (alpha-weighted colour, mean alpha).
    Picture Shrunk(int factor) const;
    // A Gaussian blur of every channel.
    Picture Blurred(float sigma) const;

    // Writes the picture as a PNG: RGB when `withAlpha` is false (smaller files for opaque pictures). False, with a
    // message on standard error, when the file cannot be written.
    [[nodiscard]] bool WritePng(const std::string& path, bool withAlpha) const;

private:
    int m_width;
    int m_height;
    std::vector<Rgba> m_pixels;
};

// Colours written "#RRGGBB".
Rgb Hex(const char* text);
std::string HexText(const Rgb& colour);
// The byte a 0..1 channel is stored as (rounded to nearest, as the engine does).
int ToByte(float channel);

} // namespace LevelGen
