#include "TubPainter.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace LevelGen
{

namespace
{

constexpr float TAU = 6.2831853f;
// The picture size at which every measure in pixels below was set ("design pixels"). A picture of another size
// scales them by size / DESIGN_SIZE, so that it shows the same tub, only finer: the same seams, ridges and pieces
// in the same places. Edge smoothing (coverage ramps one pixel wide) stays in real pixels: that is what gets sharper.
constexpr int DESIGN_SIZE = 256;
// How far the seam search looks for another region, in design pixels; beyond it a pixel counts as deep inside.
constexpr float SEAM_REACH = 10.0f;

// Real pixels per design pixel.
float PixelScale(int size)
{
    return static_cast<float>(size) / static_cast<float>(DESIGN_SIZE);
}

float Wrap(float angle)
{
    angle = std::fmod(angle, TAU);
    return angle < 0.0f ? angle + TAU : angle;
}

int RegionAt(const Layout& layout, glm::vec2 q)
{
    const float angle = layout.angle * (TAU / 360.0f);
    switch (layout.kind)
    {
    case LayoutKind::Whole:
        return 0;
    case LayoutKind::Stripes:
    {
        const glm::vec2 across(std::cos(angle), std::sin(angle));
        const float extent = 0.5f * (std::abs(across.x) + std::abs(across.y));
        const float t = (glm::dot(q, across) + extent) / (2.0f * extent);
        return std::clamp(static_cast<int>(t * static_cast<float>(layout.count)), 0, layout.count - 1);
    }
    case LayoutKind::Wedges:
    {
        const float t = Wrap(std::atan2(q.y, q.x) - angle) / TAU;
        return std::clamp(static_cast<int>(t * static_cast<float>(layout.count)), 0, layout.count - 1);
    }
    case LayoutKind::Rings:
    {
        const float r = glm::length(q);
        int region = 0;
        for (float radius : layout.radii)
        {
            region += r > radius ? 1 : 0;
        }
        return region;
    }
    case LayoutKind::Spiral:
    {
        const float r = glm::length(q) / 0.7071f;
        const float t = Wrap(std::atan2(q.y, q.x) - angle - layout.twist * TAU * r) / TAU;
        return std::clamp(static_cast<int>(t * static_cast<float>(layout.count)), 0, layout.count - 1);
    }
    }
    return 0;
}

// The region under a point of the tub. Borders wander gently, as spooned-in flavours do, but never so far that a
// region gets thin.
class RegionSampler
{
public:
    explicit RegionSampler(const LevelDesign& level) : m_layout(level.layout), m_noise(level.seed * 7919u + 3u) {}
    int At(glm::vec2 q) const { return RegionAt(m_layout, q + 0.035f * m_noise.Vector(q * 2.4f, 3)); }

private:
    const Layout& m_layout;
    Noise m_noise;
};

glm::vec2 TubPoint(int x, int y, int size)
{
    return {(static_cast<float>(x) + 0.5f) / static_cast<float>(size) - 0.5f,
            0.5f - (static_cast<float>(y) + 0.5f) / static_cast<float>(size)};
}

struct Seams
{
    std::vector<float> distance; // in pixels, to the nearest pixel of another region, up to the seam reach
    std::vector<int> neighbour;  // that pixel's region, or the pixel's own
};

Seams FindSeams(const std::vector<int>& regions, int size)
{
    const int reach = static_cast<int>(std::lround(SEAM_REACH * PixelScale(size)));
    Seams seams{std::vector<float>(regions.size(), static_cast<float>(reach)),
                std::vector<int>(regions.begin(), regions.end())};
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const size_t here = static_cast<size_t>(x + size * y);
            int bestSquared = reach * reach;
            for (int dy = -reach; dy <= reach; ++dy)
            {
                const int sy = y + dy;
                if (sy < 0 || sy >= size)
                {
                    continue;
                }
                for (int dx = -reach; dx <= reach; ++dx)
                {
                    const int sx = x + dx;
                    const int squared = dx * dx + dy * dy;
                    if (sx < 0 || sx >= size || squared >= bestSquared)
                    {
                        continue;
                    }
                    const int other = regions[static_cast<size_t>(sx + size * sy)];
                    if (other != regions[here])
                    {
                        bestSquared = squared;
                        seams.neighbour[here] = other;
                    }
                }
            }
            // The seam lies halfway between the two pixel centres.
            seams.distance[here] = std::sqrt(static_cast<float>(bestSquared)) - 0.5f;
        }
    }
    return seams;
}

// The relief of the ice cream, in pixels of height (so that the slope per pixel, and with it the light, is the same
// at every size): each region bulges softly away from its seams, and the whole top carries the folds and swirls left
// by spreading it into the tub.
Picture Relief(const Seams& seams, int size, const Noise& noise, float swirl)
{
    const float scale = PixelScale(size);
    Picture height(size, size);
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const glm::vec2 q = TubPoint(x, y, size);
            const glm::vec2 warp = noise.Vector(q * 2.5f + glm::vec2(3.1f, 7.7f), 3);
            const float folds = noise.Fractal(q * 2.6f + warp * 0.9f, 4);
            // Contours of a warped noise: curling ridges, a few design pixels wide, like cream pushed by a spatula.
            const float ridges = 0.5f + 0.5f * std::sin(folds * 10.0f + warp.x * 2.0f);
            const float fine = noise.Fractal(q * 22.0f, 2);
            const float d = seams.distance[static_cast<size_t>(x + size * y)] / scale;
            const float bulge = 1.0f - std::exp(-std::max(d, 0.0f) / 4.5f);
            const float h = scale * (5.0f * bulge + swirl * (1.8f * ridges + 2.0f * folds) + 0.25f * fine);
            height.At(x, y) = Rgba(h);
        }
    }
    return height.Blurred(0.9f * scale);
}

struct Light
{
    float diffuse;
    float specular;
};

Light LightAt(const Picture& height, int x, int y, float strength)
{
    const int size = height.Width();
    const float left = height.At(std::max(x - 1, 0), y).r;
    const float right = height.At(std::min(x + 1, size - 1), y).r;
    const float up = height.At(x, std::max(y - 1, 0)).r;
    const float down = height.At(x, std::min(y + 1, size - 1)).r;
    // Picture rows run downwards; the light's frame has y up.
    const glm::vec3 normal =
        glm::normalize(glm::vec3(-(right - left) * 0.5f * strength, (down - up) * 0.5f * strength, 1.0f));
    const glm::vec3 light = glm::normalize(glm::vec3(-0.45f, 0.55f, 0.7f));
    const glm::vec3 halfway = glm::normalize(light + glm::vec3(0.0f, 0.0f, 1.0f));
    return {std::max(glm::dot(normal, light), 0.0f), std::pow(std::max(glm::dot(normal, halfway), 0.0f), 38.0f)};
}

// Small pieces mixed into a flavour: chips, fruit, nuts, beans. Drawn with smooth edges straight at the output
// size; a piece sits only well inside its own flavour's region. The dice are thrown in the same order at every
// size, so a bigger picture carries the same pieces in the same places.
void PaintBits(Picture& picture, const LevelDesign& level, const std::vector<int>& regions, const Seams& seams,
               std::uint32_t seed, float amount, float shade)
{
    const int size = picture.Width();
    const float scale = PixelScale(size);
    const std::vector<const Flavour*> palette = Palette(level);
    Dice dice(seed);
    Noise wobble(seed + 17);
    for (const Flavour* flavour : palette)
    {
        if (flavour->bits == Bits::None)
        {
            continue;
        }
        // Pieces per tub, not per pixel: the density is given per design pixel.
        constexpr float DESIGN_AREA = static_cast<float>(DESIGN_SIZE * DESIGN_SIZE);
        const int count = static_cast<int>(flavour->bitDensity * amount * DESIGN_AREA);
        for (int i = 0; i < count; ++i)
        {
            const float cx = dice.Range(0.0f, static_cast<float>(size));
            const float cy = dice.Range(0.0f, static_cast<float>(size));
            const float pick = dice.Range(0.0f, 1.0f);
            const float angle = dice.Range(0.0f, TAU);
            float radius = 1.0f;
            float stretch = 1.0f;
            float alpha = 1.0f;
            float roughness = 0.0f;
            bool glossy = false;
            switch (flavour->bits)
            {
            case Bits::VanillaBeans:
            case Bits::CoffeeSpecks:
                radius = dice.Range(0.45f, 0.95f);
                stretch = dice.Range(1.0f, 2.2f);
                alpha = dice.Range(0.45f, 0.85f);
                break;
            case Bits::Zest:
            case Bits::Seeds:
                radius = dice.Range(0.5f, 0.9f);
                stretch = dice.Range(1.0f, 1.8f);
                alpha = dice.Range(0.6f, 0.95f);
                break;
            case Bits::ChocolateChips:
                radius = dice.Range(1.3f, 2.8f);
                stretch = dice.Range(1.0f, 1.7f);
                roughness = 0.35f;
                glossy = true;
                break;
            case Bits::FruitPieces:
            case Bits::Berries:
            case Bits::MangoPieces:
                radius = dice.Range(1.5f, 3.2f);
                stretch = dice.Range(1.0f, 1.5f);
                roughness = 0.25f;
                alpha = dice.Range(0.75f, 0.95f);
                glossy = true;
                break;
            case Bits::NutPieces:
                radius = dice.Range(1.1f, 2.3f);
                stretch = dice.Range(1.0f, 1.6f);
                roughness = 0.4f;
                break;
            case Bits::Confetti:
                radius = dice.Range(0.9f, 1.5f);
                stretch = dice.Range(1.5f, 2.6f);
                glossy = true;
                break;
            case Bits::CaramelPockets:
                radius = dice.Range(1.6f, 3.4f);
                stretch = dice.Range(1.0f, 1.6f);
                alpha = dice.Range(0.35f, 0.6f);
                roughness = 0.2f;
                break;
            case Bits::None:
                break;
            }
            radius *= scale;
            const int px = std::clamp(static_cast<int>(cx), 0, size - 1);
            const int py = std::clamp(static_cast<int>(cy), 0, size - 1);
            const size_t here = static_cast<size_t>(px + size * py);
            if (&FindFlavour(level.regions[static_cast<size_t>(regions[here])]) != flavour ||
                seams.distance[here] < radius * stretch + 2.0f * scale)
            {
                continue;
            }
            Rgb colour = pick < 0.5f ? flavour->bitColour : flavour->bitColour2;
            if (flavour->bits == Bits::Confetti && pick > 0.8f)
            {
                colour = Hex("#FFFFFF");
            }
            colour *= shade;
            const glm::vec2 along(std::cos(angle), std::sin(angle));
            const glm::vec2 side(-along.y, along.x);
            const int reach = static_cast<int>(std::ceil(radius * stretch + 2.0f * scale));
            // A soft shadow first, down and to the right, away from the light.
            for (int pass = 0; pass < 2; ++pass)
            {
                const glm::vec2 offset = pass == 0 ? glm::vec2(0.6f, 0.8f) * scale : glm::vec2(0.0f);
                for (int y = py - reach; y <= py + reach; ++y)
                {
                    for (int x = px - reach; x <= px + reach; ++x)
                    {
                        const glm::vec2 d = glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) -
                                            glm::vec2(cx, cy) - offset;
                        const float u = glm::dot(d, along) / stretch;
                        const float v = glm::dot(d, side);
                        const float r = std::sqrt(u * u + v * v);
                        // The wobble follows the piece's place in design pixels, so it keeps its outline.
                        const float edge = radius * (1.0f + roughness * wobble.At(glm::vec2(cx, cy) / scale * 0.37f +
                                                                                  glm::normalize(d + 1e-4f) * 1.3f));
                        const float coverage = std::clamp(edge - r + 0.5f, 0.0f, 1.0f);
                        if (coverage <= 0.0f)
                        {
                            continue;
                        }
                        if (pass == 0)
                        {
                            picture.Blend(x, y, Rgb(picture.At(x, y)) * 0.78f, coverage * alpha * 0.45f);
                            continue;
                        }
                        Rgb lit = colour;
                        if (glossy)
                        {
                            // A highlight towards the light, upper left.
                            const glm::vec2 toLight = glm::vec2(static_cast<float>(x) + 0.5f - cx + 0.35f * radius,
                                                                static_cast<float>(y) + 0.5f - cy + 0.35f * radius);
                            const float spot = std::exp(-glm::dot(toLight, toLight) / (0.3f * radius * radius));
                            lit = glm::mix(lit, Rgb(1.0f), 0.45f * spot);
                        }
                        picture.Blend(x, y, lit, coverage * alpha);
                    }
                }
            }
        }
    }
}

// The small air pockets of cut ice cream: round dimples, dark inside with a light lower lip. As many at every size,
// in the same places.
void PaintPores(Picture& picture, std::uint32_t seed)
{
    const int size = picture.Width();
    const float scale = PixelScale(size);
    Dice dice(seed);
    const int count = DESIGN_SIZE * DESIGN_SIZE / 160;
    for (int i = 0; i < count; ++i)
    {
        const glm::vec2 centre(dice.Range(0.0f, static_cast<float>(size)), dice.Range(0.0f, static_cast<float>(size)));
        const float radius = dice.Range(0.5f, 1.5f) * scale;
        // The lip lies 0.9 design pixels down; its coverage ramp adds half a pixel.
        const int reach = static_cast<int>(std::ceil(radius + 0.9f * scale + 0.6f));
        for (int y = static_cast<int>(centre.y) - reach; y <= static_cast<int>(centre.y) + reach; ++y)
        {
            for (int x = static_cast<int>(centre.x) - reach; x <= static_cast<int>(centre.x) + reach; ++x)
            {
                if (x < 0 || y < 0 || x >= size || y >= size)
                {
                    continue;
                }
                const glm::vec2 d = glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - centre;
                const float hole = std::clamp(radius - glm::length(d) + 0.5f, 0.0f, 1.0f);
                const float lip =
                    std::clamp(radius - glm::length(d - glm::vec2(0.0f, 0.9f * scale)) + 0.5f, 0.0f, 1.0f);
                const Rgb here(picture.At(x, y));
                picture.Blend(x, y, here * 1.12f, 0.5f * lip * (1.0f - hole));
                picture.Blend(x, y, here * 0.78f, 0.7f * hole);
            }
        }
    }
}

// The part of a pixel that its own region covers, from 4 x 4 samples: the surface blends the two flavours over
// that part, so borders are smooth while the flavour map stays one region per pixel.
float OwnShare(const RegionSampler& sampler, int x, int y, int size, int own)
{
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
    {
        for (int sx = 0; sx < 4; ++sx)
        {
            const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f;
            const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f;
            const glm::vec2 q(px / static_cast<float>(size) - 0.5f, 0.5f - py / static_cast<float>(size));
            inside += sampler.At(q) == own ? 1 : 0;
        }
    }
    return static_cast<float>(inside) / 16.0f;
}

} // namespace

std::vector<int> TubRegions(const LevelDesign& level, int size)
{
    const RegionSampler sampler(level);
    std::vector<int> regions(static_cast<size_t>(size * size));
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            regions[static_cast<size_t>(x + size * y)] = sampler.At(TubPoint(x, y, size));
        }
    }
    return regions;
}

TubPictures PaintTub(const LevelDesign& level, int size)
{
    const std::vector<int> regions = TubRegions(level, size);
    const Seams seams = FindSeams(regions, size);
    const RegionSampler sampler(level);
    const Noise noise(level.seed * 104729u + 11u);
    const float scale = PixelScale(size);

    TubPictures pictures{Picture(size, size), Picture(size, size), Picture(size, size)};
    const Picture surfaceRelief = Relief(seams, size, noise, 1.0f);
    const Picture innerRelief = Relief(seams, size, noise, 0.35f);

    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const size_t here = static_cast<size_t>(x + size * y);
            const Flavour& flavour = FindFlavour(level.regions[static_cast<size_t>(regions[here])]);
            const Flavour& other = FindFlavour(level.regions[static_cast<size_t>(seams.neighbour[here])]);
            pictures.flavours.At(x, y) = Rgba(flavour.colour, 1.0f);

            const glm::vec2 q = TubPoint(x, y, size);
            const float seamPixels = seams.distance[here];
            const float d = seamPixels / scale;
            // Where two flavours touch they smear a little into each other, and the seam sits in a soft crease.
            // Only pixels within two of the seam can be cut by it: their covered part smooths the border's edge.
            const float cover = seamPixels < 2.0f ? OwnShare(sampler, x, y, size, regions[here]) : 1.0f;
            const float smear = 0.12f * std::exp(-std::max(d, 0.0f) / 1.1f) + 0.9f * (1.0f - cover);
            const float crease = 1.0f - 0.2f * std::exp(-(d * d) / 3.0f);
            const float mottle = 1.0f + 0.045f * noise.Fractal(q * 5.0f + glm::vec2(11.0f, 5.0f), 3);
            const Rgb base = glm::mix(flavour.colour, other.colour, smear) * mottle;

            const Light top = LightAt(surfaceRelief, x, y, 0.9f);
            const float shade = (0.74f + 0.34f * top.diffuse) * crease;
            Rgb surface = base * shade + Rgb(1.0f, 0.98f, 0.95f) * (0.2f * top.specular);
            pictures.surface.At(x, y) = Rgba(glm::clamp(surface, Rgb(0.0f), Rgb(1.0f)), 1.0f);

            // Inside, the ice cream is denser and less lit: deeper colour, milder relief, small air pockets.
            const Light inner = LightAt(innerRelief, x, y, 0.6f);
            const float grey = glm::dot(base, Rgb(0.299f, 0.587f, 0.114f));
            const Rgb rich = glm::clamp(glm::mix(Rgb(grey), base, 1.15f), Rgb(0.0f), Rgb(1.0f)) * 0.9f;
            const Rgb creamy = glm::mix(rich, Rgb(1.0f, 0.96f, 0.88f) * (grey * 0.95f), 0.08f);
            const Rgb sub = creamy * (0.84f + 0.2f * inner.diffuse) * crease;
            pictures.subSurface.At(x, y) = Rgba(glm::clamp(sub, Rgb(0.0f), Rgb(1.0f)), 1.0f);
        }
    }
    PaintBits(pictures.surface, level, regions, seams, level.seed * 31u + 5u, 1.0f, 1.0f);
    PaintPores(pictures.subSurface, level.seed * 41u + 3u);
    PaintBits(pictures.subSurface, level, regions, seams, level.seed * 37u + 9u, 0.6f, 0.85f);
    return pictures;
}

} // namespace LevelGen
