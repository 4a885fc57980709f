/*
 * Draws each icon as a function from a point to a colour, on a square 128 units wide with y
 * running downwards. The shape helpers return signed distances, negative inside, which are joined
 * with min and cut with max. Each icon function first rejects points beyond the outline, then
 * returns the outline, then picks a fill in which later details cover earlier ones. PaintIcon
 * samples the chosen function on an enlarged grid and shrinks the result to smooth the edges.
 */
#include "IconPainter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace LevelGen
{

namespace
{

// Samples per final pixel along each side, so 16 per pixel; painting time grows with its square.
constexpr int SUPERSAMPLE = 4;

// `half` includes the rounding, so `radius` must not exceed its smaller side. For the bottle's
// body at its own centre, q is (-12, -22) and the result -12 - 14 = -26, the distance to the
// nearer side.
float RoundedBox(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius)
{
    const glm::vec2 q = glm::abs(p - centre) - half + radius;
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Circle(glm::vec2 p, glm::vec2 centre, float radius)
{
    return glm::length(p - centre) - radius;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius)
{
    const glm::vec2 ab = b - a;
    // Clamping to the ends gives the line round caps. The ends must differ, or this divides zero
    // by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - a - ab * t) - radius;
}

// A quadratic curve, by its nearest of a few points along it.
float Curve(glm::vec2 p, glm::vec2 a, glm::vec2 c, glm::vec2 b, float radius)
{
    float best = 1e9f;
    glm::vec2 previous = a;
    // Sixteen straight pieces whose round caps overlap at the joints, leaving no gaps. The middle
    // argument `c` is the control point, which pulls the curve without lying on it.
    for (int i = 1; i <= 16; ++i)
    {
        const float t = static_cast<float>(i) / 16.0f;
        const glm::vec2 point = (1.0f - t) * (1.0f - t) * a + 2.0f * (1.0f - t) * t * c + t * t * b;
        best = std::min(best, Segment(p, previous, point, radius));
        previous = point;
    }
    return best;
}

// Lighter towards the upper left, as every object in the game is lit.
float Gloss(glm::vec2 p, glm::vec2 centre, glm::vec2 half)
{
    const glm::vec2 d = (p - centre) / half;
    // Ranges from 0.48 at the lower right to 1.08 at the upper left, with 0.78 at the centre.
    return 0.78f + 0.3f * std::clamp(-0.7f * d.x - 0.4f * d.y, -1.0f, 1.0f);
}

struct Layer
{
    float distance;
    Rgb colour;
};

// The icon at one point, 128 units across: the outline colour, then the fill painted over it.
Rgba BottleAt(glm::vec2 p, const Rgb& sauce)
{
    const Rgb outline = sauce * 0.42f;
    const float body = RoundedBox(p, {64.0f, 80.0f}, {26.0f, 36.0f}, 14.0f);
    const float shoulder = RoundedBox(p, {64.0f, 46.0f}, {17.0f, 8.0f}, 6.0f);
    const float cap = RoundedBox(p, {64.0f, 34.0f}, {13.0f, 7.0f}, 4.0f);
    // Widens downwards: the radius is 4 at the tip (y = 12) and 5.8 at the cap (y = 27).
    const float nozzle = Segment(p, {64.0f, 27.0f}, {64.0f, 12.0f}, 4.0f) - std::max(0.0f, (p.y - 12.0f) * 0.12f);
    // Outlining the union keeps the seams between the parts free of dark lines.
    const float shape = std::min(std::min(body, shoulder), std::min(cap, nozzle));
    if (shape > 4.5f)
    {
        return Rgba(0.0f);
    }
    if (shape > 0.0f)
    {
        return Rgba(outline, 1.0f);
    }
    Rgb colour;
    if (body <= 0.0f || shoulder <= 0.0f)
    {
        colour = sauce * Gloss(p, {64.0f, 80.0f}, {26.0f, 36.0f});
        // The label, with a drop of the sauce on it.
        const float label = RoundedBox(p, {64.0f, 84.0f}, {20.0f, 15.0f}, 6.0f);
        if (label < 0.0f)
        {
            colour = label > -2.5f ? outline : Rgb(1.0f, 0.98f, 0.94f);
            // A drop: a round bottom under a point.
            const float point = std::max(std::abs(p.x - 64.0f) - (p.y - 75.0f) * 0.5f, p.y - 89.0f);
            // The point widens from nothing at y = 75 to a half-width of 7 at y = 89, where it
            // meets the circle's radius.
            if (std::min(Circle(p, {64.0f, 89.0f}, 7.0f), point) < 0.0f)
            {
                colour = sauce;
            }
        }
        // A long gloss streak down the left side.
        const float streak = RoundedBox(p, {48.0f, 76.0f}, {3.5f, 22.0f}, 3.5f);
        // Tested after the label so that the streak runs across it as well.
        if (streak < 0.0f)
        {
            colour = glm::mix(colour, Rgb(1.0f), 0.55f);
        }
    }
    else
    {
        colour = Rgb(0.97f, 0.96f, 0.93f) * Gloss(p, {64.0f, 28.0f}, {13.0f, 16.0f});
    }
    return Rgba(colour, 1.0f);
}

Rgba ShakerAt(glm::vec2 p)
{
    const Rgb outline = Hex("#7A3B5C");
    const float jar = RoundedBox(p, {64.0f, 82.0f}, {28.0f, 34.0f}, 12.0f);
    const float lid = RoundedBox(p, {64.0f, 38.0f}, {30.0f, 12.0f}, 8.0f);
    const float shape = std::min(jar, lid);
    if (shape > 4.5f)
    {
        return Rgba(0.0f);
    }
    if (shape > 0.0f)
    {
        return Rgba(outline, 1.0f);
    }
    if (lid <= 0.0f)
    {
        Rgb colour = Hex("#FF7FB0") * Gloss(p, {64.0f, 38.0f}, {30.0f, 12.0f});
        for (int i = 0; i < 4; ++i)
        {
            if (Circle(p, {46.0f + 12.0f * static_cast<float>(i), 34.0f}, 2.6f) < 0.0f)
            {
                colour = outline;
            }
        }
        return Rgba(colour, 1.0f);
    }
    Rgb colour = Rgb(0.93f, 0.97f, 1.0f) * Gloss(p, {64.0f, 82.0f}, {28.0f, 34.0f});
    // Sprinkles filling the jar up to the shoulder.
    static const std::array<Rgb, 6> colours{Hex("#FF6FA8"), Hex("#FFD84D"), Hex("#5DBBF5"),
                                            Hex("#6FD894"), Hex("#FFA24C"), Hex("#B48CFF")};
    // Cuts the filling off level: a piece centred near y = 66 can reach up to 7.4 units higher.
    if (p.y > 62.0f)
    {
        // The scatter depends on `i` alone, because every sample must see the same pieces. Where
        // pieces overlap, the later one wins.
        for (int i = 0; i < 34; ++i)
        {
            const float fi = static_cast<float>(i);
            const glm::vec2 c(44.0f + std::fmod(fi * 23.7f, 40.0f), 66.0f + std::fmod(fi * 13.3f, 44.0f));
            const float angle = fi * 1.7f;
            const glm::vec2 along(std::cos(angle) * 5.0f, std::sin(angle) * 5.0f);
            if (Segment(p, c - along, c + along, 2.4f) < 0.0f)
            {
                colour = colours[static_cast<size_t>(i) % colours.size()] * Gloss(p, c, {6.0f, 6.0f});
            }
        }
    }
    if (RoundedBox(p, {46.0f, 80.0f}, {3.0f, 22.0f}, 3.0f) < 0.0f)
    {
        colour = glm::mix(colour, Rgb(1.0f), 0.6f);
    }
    return Rgba(colour, 1.0f);
}

Rgba CherryIconAt(glm::vec2 p, const Rgb& red)
{
    const Rgb outline = Hex("#5C0A18");
    const float fruit = Circle(p, {60.0f, 84.0f}, 30.0f);
    const float stem = Curve(p, {62.0f, 56.0f}, {64.0f, 32.0f}, {84.0f, 16.0f}, 3.2f);
    // A leaf on the stem, an almond shape.
    const glm::vec2 leafCentre(96.0f, 28.0f);
    const glm::vec2 leafAxis = glm::normalize(glm::vec2(1.0f, 0.55f));
    const glm::vec2 d = p - leafCentre;
    const float u = glm::dot(d, leafAxis);
    const float v = glm::dot(d, glm::vec2(-leafAxis.y, leafAxis.x));
    const float leaf = std::abs(v) - 9.0f * std::max(0.0f, 1.0f - (u * u) / (15.0f * 15.0f));
    // Past 15 units along the axis the leaf's width is zero, but its outline would run on without
    // this cut.
    const float shape = std::min(std::min(fruit, stem), std::max(leaf, std::abs(u) - 15.0f));
    if (shape > 4.5f)
    {
        return Rgba(0.0f);
    }
    if (shape > 0.0f)
    {
        return Rgba(fruit < stem ? outline : Hex("#2F3D12"), 1.0f);
    }
    // Tested before the stem, so the stem's lower end disappears behind the fruit.
    if (fruit <= 0.0f)
    {
        Rgb colour = red * Gloss(p, {60.0f, 84.0f}, {30.0f, 30.0f});
        if (Circle(p, {49.0f, 72.0f}, 7.0f) < 0.0f)
        {
            colour = glm::mix(colour, Rgb(1.0f), 0.75f);
        }
        return Rgba(colour, 1.0f);
    }
    if (stem <= 0.0f)
    {
        return Rgba(Hex("#6E8B2F"), 1.0f);
    }
    return Rgba(Hex("#7CC043") * (0.85f + 0.25f * (v < 0.0f ? 1.0f : 0.0f)), 1.0f);
}

} // namespace

Picture PaintIcon(const ToppingDesign& topping, int size)
{
    Picture large(size * SUPERSAMPLE, size * SUPERSAMPLE);
    // Maps any icon size onto the 128 units: size 64 is painted at 256 pixels, each 0.5 units
    // wide.
    const float scale = 128.0f / static_cast<float>(size * SUPERSAMPLE);
    for (int y = 0; y < large.Height(); ++y)
    {
        for (int x = 0; x < large.Width(); ++x)
        {
            const glm::vec2 p((static_cast<float>(x) + 0.5f) * scale, (static_cast<float>(y) + 0.5f) * scale);
            if (topping.sauceType == "SPRINKLES")
            {
                large.At(x, y) = ShakerAt(p);
            }
            else if (topping.sauceType == "ONE_SHOT")
            {
                large.At(x, y) = CherryIconAt(p, topping.colour);
            }
            else
            {
                large.At(x, y) = BottleAt(p, topping.colour);
            }
        }
    }
    return large.Shrunk(SUPERSAMPLE);
}

} // namespace LevelGen
