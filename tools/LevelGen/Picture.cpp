/*
 * Stores straight-alpha float pixels and does the pixel arithmetic on them: compositing,
 * shrinking, blurring and conversion to PNG bytes. Shrinking and blurring leave the source
 * untouched and return a new picture, while blending changes the pixel in place. Values stay
 * unclamped floats until ToByte turns them into bytes, for both PNG files and hex text.
 */
#include "Picture.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace LevelGen
{

Picture::Picture(int width, int height, Rgba fill)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill)
{
}

void Picture::Blend(int x, int y, const Rgb& colour, float alpha)
{
    // Pixels outside the picture are ignored, so a shape may run over the edge without clipping
    // its own loops.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || alpha <= 0.0f)
    {
        return;
    }
    alpha = std::min(alpha, 1.0f);
    Rgba& pixel = At(x, y);
    // Half coverage over a half-opaque pixel gives 0.5 + 0.5 * 0.5 = 0.75.
    const float outAlpha = alpha + pixel.a * (1.0f - alpha);
    if (outAlpha <= 0.0f)
    {
        return;
    }
    // The sum is weighted by alpha; dividing by outAlpha brings it back to straight alpha.
    const Rgb mixed = (colour * alpha + Rgb(pixel) * pixel.a * (1.0f - alpha)) / outAlpha;
    pixel = Rgba(mixed, outAlpha);
}

Picture Picture::Shrunk(int factor) const
{
    // Integer division drops leftover columns and rows: a width of 10 with factor 4 gives 2, and
    // the last two columns are not read.
    Picture out(m_width / factor, m_height / factor);
    const float count = static_cast<float>(factor * factor);
    for (int y = 0; y < out.m_height; ++y)
    {
        for (int x = 0; x < out.m_width; ++x)
        {
            Rgb colour(0.0f);
            float alpha = 0.0f;
            for (int dy = 0; dy < factor; ++dy)
            {
                for (int dx = 0; dx < factor; ++dx)
                {
                    const Rgba& p = At(x * factor + dx, y * factor + dy);
                    // Weighting by alpha keeps clear pixels from tinting the edge: one opaque red
                    // and three clear pixels average to pure red with alpha 0.25.
                    colour += Rgb(p) * p.a;
                    alpha += p.a;
                }
            }
            out.At(x, y) = alpha > 0.0f ? Rgba(colour / alpha, alpha / count) : Rgba(0.0f);
        }
    }
    return out;
}

Picture Picture::Blurred(float sigma) const
{
    // Three sigmas hold nearly all of the bell curve: sigma 1.8 gives radius 6, so 13 weights.
    // Sigma must be above zero, as it is a divisor below.
    const int radius = std::max(1, static_cast<int>(std::ceil(sigma * 3.0f)));
    std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
    float sum = 0.0f;
    for (int i = -radius; i <= radius; ++i)
    {
        kernel[static_cast<size_t>(i + radius)] = std::exp(-0.5f * static_cast<float>(i * i) / (sigma * sigma));
        sum += kernel[static_cast<size_t>(i + radius)];
    }
    // With weights summing to 1, flat areas keep their value.
    for (float& k : kernel)
    {
        k /= sum;
    }
    // A Gaussian splits into a horizontal and a vertical pass, so radius 6 costs 26 reads per
    // pixel instead of 169.
    Picture across(m_width, m_height);
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            Rgba total(0.0f);
            for (int i = -radius; i <= radius; ++i)
            {
                // Past the border the edge pixel repeats, so borders do not fade towards zero.
                total += At(std::clamp(x + i, 0, m_width - 1), y) * kernel[static_cast<size_t>(i + radius)];
            }
            across.At(x, y) = total;
        }
    }
    Picture out(m_width, m_height);
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            Rgba total(0.0f);
            for (int i = -radius; i <= radius; ++i)
            {
                total += across.At(x, std::clamp(y + i, 0, m_height - 1)) * kernel[static_cast<size_t>(i + radius)];
            }
            out.At(x, y) = total;
        }
    }
    return out;
}

bool Picture::WritePng(const std::string& path, bool withAlpha) const
{
    const int channels = withAlpha ? 4 : 3;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(m_pixels.size() * static_cast<size_t>(channels));
    // Without alpha, the colour is written as it stands, not blended onto a background.
    for (const Rgba& p : m_pixels)
    {
        bytes.push_back(static_cast<std::uint8_t>(ToByte(p.r)));
        bytes.push_back(static_cast<std::uint8_t>(ToByte(p.g)));
        bytes.push_back(static_cast<std::uint8_t>(ToByte(p.b)));
        if (withAlpha)
        {
            bytes.push_back(static_cast<std::uint8_t>(ToByte(p.a)));
        }
    }
    // The strongest zlib level: the files are written once and shipped.
    stbi_write_png_compression_level = 9;
    if (stbi_write_png(path.c_str(), m_width, m_height, channels, bytes.data(), m_width * channels) == 0)
    {
        std::fprintf(stderr, "LevelGen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

int ToByte(float channel)
{
    return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

Rgb Hex(const char* text)
{
    // Digits that fail to parse leave their channel at 0.
    unsigned int r = 0, g = 0, b = 0;
    std::sscanf(text, "#%02x%02x%02x", &r, &g, &b);
    return Rgb(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)) / 255.0f;
}

std::string HexText(const Rgb& colour)
{
    // Exactly "#", six digits and the terminator; ToByte's clamp keeps each channel to two digits.
    char text[8];
    std::snprintf(text, sizeof(text), "#%02X%02X%02X", ToByte(colour.r), ToByte(colour.g), ToByte(colour.b));
    return text;
}

} // namespace LevelGen
