/*
 * Paints small textures from formulas over u and v, each a shading function handed to one shared
 * helper that picks the sampling settings. The four surface patterns repeat and carry mipmaps,
 * while the two round sprites clamp and have none. Most shapes come from the same step: measure a
 * distance to a line or centre, then turn it into a soft-edged weight with SmoothStep. Ring and
 * SoftShadow take no arguments and keep their result in a function static, so callers share one
 * texture that lives until the program ends.
 */
#include "content/Scene/ParlourTextures.h"

#include <algorithm>
#include <cmath>

namespace Content::ParlourTextures
{

using namespace Engine;

namespace
{

// The filter follows from the mipmaps flag: trilinear blends between mip levels, so it is chosen
// only where there are some.
std::shared_ptr<Texture> Paint(const char* name, int width, int height, TextureWrap wrap, bool mipmaps,
                               const std::function<Colour(float, float)>& shade)
{
    return Texture::Paint({.name = name,
                           .width = width,
                           .height = height,
                           .mipmaps = mipmaps,
                           .filter = mipmaps ? TextureFilter::Trilinear : TextureFilter::Bilinear,
                           .wrap = wrap},
                          shade);
}

} // namespace

std::shared_ptr<Texture> Stripes(const Colour& first, const Colour& second, int stripes)
{
    // Eight rows are enough, as the colour does not depend on v.
    return Paint("Stripes", 256, 8, TextureWrap::Repeat, true,
                 [&](float u, float /*v*/)
                 {
                     // The stripe count is whole, so the phase at u = 1 is back at the start of a
                     // pair and the repeat shows no seam. With 4 pairs, u = 0.2 gives phase 0.8
                     // and band 0.8, which is fully the second colour; the last 4% of each pair
                     // fades back to the first.
                     const float phase = u * static_cast<float>(stripes);
                     const float band = phase - std::floor(phase);
                     // Soft seams a few texels wide, so the stripes stay clean when far away.
                     const float t =
                         Maths::SmoothStep(0.46f, 0.54f, band) * (1.0f - Maths::SmoothStep(0.96f, 1.0f, band));
                     return Maths::Lerp(first, second, t);
                 });
}

std::shared_ptr<Texture> Wallpaper(const Colour& base, const Colour& pattern)
{
    return Paint("Wallpaper", 128, 128, TextureWrap::Repeat, true,
                 [&](float u, float v)
                 {
                     // A pair of pinstripes per tile and a dot between them on every other row.
                     const float stripe = std::abs(u - 0.5f);
                     // The distance is zero at u = 0.25 and u = 0.75, which makes the two lines
                     // from one formula. At the tile's sides it is 0.25, well outside the line, so
                     // plain base colour meets plain base colour.
                     const float pin = 1.0f - Maths::SmoothStep(0.012f, 0.03f, std::abs(stripe - 0.25f));
                     const float dx = u - 0.5f, dy = v - 0.5f;
                     const float dot = 1.0f - Maths::SmoothStep(0.06f, 0.085f, std::sqrt(dx * dx + dy * dy));
                     // The weights cap the pattern colour at 55% in the lines and 70% in the dot.
                     return Maths::Lerp(base, pattern, std::max(pin * 0.55f, dot * 0.7f));
                 });
}

std::shared_ptr<Texture> Chequer(const Colour& first, const Colour& second)
{
    return Paint("Chequer", 64, 64, TextureWrap::Repeat, true,
                 [&](float u, float v)
                 {
                     // At (0.25, 0.25) both tests agree and the first colour is used; at (0.75,
                     // 0.25) they differ and the second is.
                     const bool odd = (u < 0.5f) != (v < 0.5f);
                     // A thin grout line darkens the seams a touch.
                     const float edge = std::min({u, 1.0f - u, v, 1.0f - v, std::abs(u - 0.5f), std::abs(v - 0.5f)});
                     // The factor is 0.92 on a seam and reaches 1 at 0.015 from it, about one
                     // texel of the 64. The tile's border counts as a seam too, because the
                     // colours change there once it repeats.
                     const float grout = 1.0f - (1.0f - Maths::SmoothStep(0.0f, 0.015f, edge)) * 0.08f;
                     const Colour colour = odd ? second : first;
                     return Colour(Vector3(colour) * grout, 1.0f);
                 });
}

std::shared_ptr<Texture> Waffle()
{
    const Colour batter = Pastel::WAFFLE;
    const Colour toasted = Pastel::WAFFLE_DEEP;
    const Colour ridge{0.96f, 0.76f, 0.46f, 1.0f};
    return Paint("Waffle", 128, 128, TextureWrap::Repeat, true,
                 [&](float u, float v)
                 {
                     // Two families of diagonal ridges cross into diamonds; each diamond's middle is a toasted pocket.
                     const float a = u + v, b = u - v + 1.0f;
                     // Doubling a and b gives whole steps when u or v grows by 1, so the ridges
                     // join up across tiles. At (0.25, 0.25), fa = 0 and da = 0.5, on a ridge; at
                     // (0.25, 0), da = db = 0, the middle of a pocket.
                     const float fa = a * 2.0f - std::floor(a * 2.0f), fb = b * 2.0f - std::floor(b * 2.0f);
                     const float da = std::abs(fa - 0.5f), db = std::abs(fb - 0.5f);
                     const float ridgeness =
                         std::max(Maths::SmoothStep(0.36f, 0.46f, da), Maths::SmoothStep(0.36f, 0.46f, db));
                     const float pocket = 1.0f - Maths::SmoothStep(0.05f, 0.4f, std::max(da, db));
                     Colour colour = Maths::Lerp(batter, toasted, 0.55f * (1.0f - ridgeness) * pocket);
                     colour = Maths::Lerp(colour, ridge, ridgeness * 0.8f);
                     // A faint grain, so the batter does not look plastic.
                     const float grain = 0.03f * std::sin(u * 157.0f + v * 61.0f) * std::sin(v * 113.0f - u * 37.0f);
                     // With these colours the grain of at most 0.03 keeps every channel between 0
                     // and 1; the highest red is 0.946 + 0.03.
                     return Colour(Vector3(colour) + grain, 1.0f);
                 });
}

std::shared_ptr<Texture> Ring()
{
    static const std::shared_ptr<Texture> ring =
        Paint("Reticule Ring", 128, 128, TextureWrap::Clamp, false,
              [](float u, float v)
              {
                  const float dx = u * 2.0f - 1.0f, dy = v * 2.0f - 1.0f;
                  const float r = std::sqrt(dx * dx + dy * dy);
                  // A bold band with soft edges and a faint glow inside it.
                  const float band = Maths::SmoothStep(0.76f, 0.81f, r) * (1.0f - Maths::SmoothStep(0.9f, 0.96f, r));
                  const float glow =
                      0.12f * Maths::SmoothStep(0.4f, 0.8f, r) * (1.0f - Maths::SmoothStep(0.8f, 0.84f, r));
                  // Colour stays white even where alpha is zero, so filtering brings no dark
                  // fringe into the soft edges.
                  return Colour(1.0f, 1.0f, 1.0f, std::max(band, glow));
              });
    return ring;
}

std::shared_ptr<Texture> SoftShadow()
{
    static const std::shared_ptr<Texture> shadow =
        Paint("Soft Shadow", 64, 64, TextureWrap::Clamp, false,
              [](float u, float v)
              {
                  const float dx = u * 2.0f - 1.0f, dy = v * 2.0f - 1.0f;
                  const float r = std::sqrt(dx * dx + dy * dy);
                  // SmoothStep stops at 1, so the corners beyond r = 1 give zero and the power
                  // never sees a negative base. The exponent thins the middle of the falloff: at r
                  // = 0.5 alpha is 0.5 to the 1.6, about 0.33.
                  return Colour(1.0f, 1.0f, 1.0f, std::pow(1.0f - Maths::SmoothStep(0.0f, 1.0f, r), 1.6f));
              });
    return shadow;
}

} // namespace Content::ParlourTextures
