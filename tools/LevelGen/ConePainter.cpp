// Sections: the scene (Compose: sizes and places of the cone, balls, sauce, sprinkles, cherry from the level's
// data), the pieces (each answers the colour at one point), and the picture (supersampled foreground, soft drop
// shadow, pastel card).
#include "ConePainter.h"

#include "Noise.h"

#include "Engine/Base/Maths.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace LevelGen
{

namespace
{

constexpr float TAU = 6.2831853f;
// The picture is painted this many times larger and shrunk, for smooth edges everywhere.
constexpr int SUPERSAMPLE = 3;

// Points from the surface towards the light, so the negative y means from above. It has length
// one, so its dot product with a unit normal is directly the cosine used for shading.
const glm::vec3 LIGHT = glm::normalize(glm::vec3(-0.5f, -0.62f, 0.78f)); // picture frame: x right, y down, z out

// Bands are stored in rising order of upTo, and BandAt takes the first that fits. The last one
// reaches to 1e9 so that no point is left without a band.
struct Band
{
    Rgb colour;
    const Flavour* flavour;
    float upTo; // the band holds points whose split value is below this
};

// A bit shows only where the band under the sampled point has the same flavour, compared by
// pointer, so it is cut off at a colour border instead of spilling into its neighbour.
struct Bit
{
    glm::vec2 centre; // relative to the ball's centre, in ball radii
    float radius;     // in ball radii
    Rgb colour;
    const Flavour* flavour;
};

struct Ball
{
    glm::vec2 centre;
    float radius;
    // Has length one; SplitValue relies on that to measure in ball radii.
    glm::vec2 across; // the direction along which the colour bands follow each other
    float wavePhase;
    std::vector<Band> bands;
    std::vector<Bit> bits;
};

struct Sprinkle
{
    glm::vec2 centre; // picture pixels
    glm::vec2 along;  // half length
    // Used as the greatest distance from the middle line, so the drawn piece is twice this thick.
    float width;
    Rgb colour;
};

struct Drip
{
    float x;      // ball radii from the top ball's centre
    float length; // ball radii below the sauce's edge
    // The full width; SauceAt halves it.
    float width;  // ball radii
};

// Compose fills this once and the painting functions only read it. Places and sizes are in pixels
// of the final picture, not of the enlarged one, except where a field is given in ball radii.
struct Scene
{
    float width = 0.0f;
    float height = 0.0f;
    std::vector<Ball> balls; // bottom first
    glm::vec2 coneTip{0.0f};
    float coneTop = 0.0f;
    float coneHalfWidth = 0.0f;
    float unit = 0.0f; // the ball radius, the measure of everything
    // The first sauce forms the cap and the drips, the second is the drizzle. Further ones are
    // kept but not drawn.
    std::vector<Rgb> sauces;
    std::vector<Drip> drips;
    float sauceEdge = 0.0f; // the sauce's lower edge, ball radii below the top ball's centre (negative: above)
    float sauceWave = 0.0f;
    std::vector<Sprinkle> sprinkles;
    bool cherry = false;
    glm::vec2 cherryCentre{0.0f};
    float cherryRadius = 0.0f;
};

// How far a point lies outside a ball's outline, in ball radii (negative inside). The lower half carries the
// scalloped lip that a scoop leaves.
float BallShape(const Ball& ball, glm::vec2 p, glm::vec2* local = nullptr)
{
    // From here on lengths are in the ball's own flattened space, where the plain outline is a
    // circle of radius one. Callers receive this point through local and shade with it.
    glm::vec2 d = (p - ball.centre) / ball.radius;
    d.y /= 0.94f; // a scooped ball sits a little flattened
    if (local != nullptr)
    {
        *local = d;
    }
    const float r = glm::length(d);
    // The sine of the point's direction: 1 straight below the centre, negative above it. At the
    // exact centre there is no direction, and the test avoids a division by zero.
    const float below = r > 0.0f ? d.y / r : 0.0f;
    const float angle = std::atan2(d.y, d.x);
    // Eleven scallops would fit round the full circle, but they fade in only between 0.15 and 0.65
    // of below, so the upper half stays round. Straight down the cosine is 0, which gives a lip of
    // 0.0275 and an outline at 1.0275 radii. The largest lip is 0.055.
    const float lip = 0.055f * (0.5f + 0.5f * std::cos(angle * 11.0f)) * Engine::Maths::SmoothStep(0.15f, 0.65f, below);
    return r - (1.0f + lip);
}

// The number that the bands divide: the distance along the ball's across direction, bent by a
// small sine wave running along the other axis. SplitBall and BallAt must both use this function,
// or the measured shares would not match the painted ones.
float SplitValue(const Ball& ball, glm::vec2 local)
{
    const glm::vec2 side(-ball.across.y, ball.across.x);
    return glm::dot(local, ball.across) + 0.09f * std::sin(glm::dot(local, side) * 4.2f + ball.wavePhase);
}

// Band borders chosen from the ball's own outline so that each colour covers its share of the ball's area.
void SplitBall(Ball& ball, const std::vector<std::pair<const Flavour*, float>>& colours)
{
    // The area is measured by sampling a grid of 160 by 160 points over a square reaching 1.1
    // radii each way, enough to include the lip at 1.055. The 0.00625 is half a grid step and puts
    // each sample in the middle of its cell.
    std::vector<float> values;
    for (int y = 0; y < 160; ++y)
    {
        for (int x = 0; x < 160; ++x)
        {
            const glm::vec2 p = ball.centre + ball.radius *
                                                  glm::vec2(static_cast<float>(x) / 80.0f - 1.0f + 0.00625f,
                                                            static_cast<float>(y) / 80.0f - 1.0f + 0.00625f) *
                                                  1.1f;
            glm::vec2 local;
            if (BallShape(ball, p, &local) < 0.0f)
            {
                values.push_back(SplitValue(ball, local));
            }
        }
    }
    // Once sorted, the value at a given fraction of the list has that fraction of the ball's area
    // below it, whatever the outline or the wave looks like.
    std::sort(values.begin(), values.end());
    float total = 0.0f;
    for (const auto& colour : colours)
    {
        // Shares are taken relative to their sum, so they need not add up to 100. Shares of 1 and
        // 3 put the border at a quarter of the area.
        total += colour.second;
    }
    float running = 0.0f;
    for (size_t i = 0; i < colours.size(); ++i)
    {
        running += colours[i].second / total;
        // With 10000 samples and a first share of 30 percent, the border is the value at place
        // 3000. The minimum keeps the index inside the list when the running share reaches 1.
        const size_t at = std::min(values.size() - 1, static_cast<size_t>(running * static_cast<float>(values.size())));
        const float upTo = i + 1 == colours.size() ? 1e9f : values[at];
        ball.bands.push_back({colours[i].first->colour, colours[i].first, upTo});
    }
}

int BandAt(const Ball& ball, float value)
{
    // The comparison is strict, so a value exactly on a border belongs to the next band. A band
    // with no share has the same border as the one before it and is never chosen.
    for (size_t i = 0; i < ball.bands.size(); ++i)
    {
        if (value < ball.bands[i].upTo)
        {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(ball.bands.size()) - 1;
}

// Lays out everything the painting needs, so that the colour at a point depends on nothing but the
// scene and the point. The level must have at least one ball, as the toppings are placed on the
// last one.
Scene Compose(const LevelDesign& level, float width, float height)
{
    Scene scene;
    scene.width = width;
    scene.height = height;
    // All chance comes from this one stream, so a level looks the same each time it is painted.
    // Adding, removing or moving a draw changes everything drawn from the stream after it.
    Dice dice(level.seed * 2654435761u + 7u);

    // Sprinkles are left to the search below and a one-shot topping becomes the cherry. Whatever
    // remains counts as a sauce, in the order the level lists it.
    for (const std::string& id : level.wanted)
    {
        const ToppingDesign& topping = FindTopping(id);
        if (topping.sauceType == "SPRINKLES")
        {
            continue;
        }
        if (topping.sauceType == "ONE_SHOT")
        {
            scene.cherry = true;
            continue;
        }
        scene.sauces.push_back(topping.colour);
    }
    const bool sprinkles = std::any_of(level.wanted.begin(), level.wanted.end(),
                                       [](const std::string& id) { return FindTopping(id).sauceType == "SPRINKLES"; });

    // Heights in ball radii: the cone, the first ball's centre above the cone's mouth, one step per further ball,
    // the top ball's upper half and whatever sits on top.
    const int count = static_cast<int>(level.balls.size());
    const float coneHeight = 2.3f;
    const float step = 1.42f;
    const float topping = scene.cherry ? 0.75f : 0.12f;
    const float span = coneHeight + 0.3f + step * static_cast<float>(count - 1) + 1.0f + topping;
    const float margin = height * 0.07f;
    // Whichever is tighter, height or width, sets the scale. Two balls without a cherry span 2.3 +
    // 0.3 + 1.42 + 1 + 0.12 = 5.14 radii. In a picture 300 wide and 400 high that allows 344 /
    // 5.14, about 67 pixels, which is below the width limit of 81.
    const float unit = std::min((height - 2.0f * margin) / span, width * 0.27f);
    scene.unit = unit;
    // The y of the top ball's upper edge. The whole span is centred, and the room for the topping
    // lies above this line.
    const float top = (height - span * unit) * 0.5f + topping * unit;

    // Measured downwards, because y grows down: with two balls the bottom one is centred 2.42
    // radii below the top edge.
    const float firstCentre = top + (1.0f + step * static_cast<float>(count - 1)) * unit;
    scene.coneTop = firstCentre + 0.3f * unit;
    scene.coneTip = {width * 0.5f, scene.coneTop + coneHeight * unit};
    scene.coneHalfWidth = 0.86f * unit;

    const std::array<float, 3> directions{28.0f, -34.0f, 62.0f};
    for (int b = 0; b < count; ++b)
    {
        Ball ball;
        // Each further ball is three percent of the unit smaller, so the third has a radius of
        // 0.94 units. Every second ball also stands slightly to the right, which keeps the stack
        // from looking ruled.
        ball.radius = unit * (1.0f - 0.03f * static_cast<float>(b));
        ball.centre = {width * 0.5f + (b % 2 == 0 ? 0.0f : 0.04f * unit),
                       firstCentre - step * unit * static_cast<float>(b)};
        // Under a sauce cap the top ball's colours run side by side, so the cap hides a little of each alike.
        const bool capped = !scene.sauces.empty() && b + 1 == count;
        // The angles are in degrees and turned into radians here. The three directions repeat from
        // the fourth ball on, while the small angle under a cap makes the bands almost upright
        // stripes.
        const float angle = (capped ? 8.0f : directions[static_cast<size_t>(b) % directions.size()]) * (TAU / 360.0f);
        ball.across = {std::cos(angle), std::sin(angle)};
        ball.wavePhase = dice.Range(0.0f, TAU);
        std::vector<std::pair<const Flavour*, float>> colours;
        for (const WantedColour& wanted : level.balls[static_cast<size_t>(b)].colours)
        {
            // A negative percentage counts as no share. The pointer is kept in the bands and bits,
            // so the flavour must outlive the scene.
            colours.emplace_back(&FindFlavour(wanted.flavour), std::max(wanted.percentage, 0.0f));
        }
        // Must come before the bits, which look up the band they fall on.
        SplitBall(ball, colours);
        // The flavour's own bits, scattered over the ball where that flavour shows.
        for (int i = 0; i < 70; ++i)
        {
            const glm::vec2 at(dice.Range(-0.9f, 0.9f), dice.Range(-0.9f, 0.9f));
            // Drops the corners of the square and the outermost ring, so no bit starts at the very
            // edge. The try is spent, so the number of bits varies from ball to ball.
            if (glm::length(at) > 0.92f)
            {
                continue;
            }
            const Band& band = ball.bands[static_cast<size_t>(BandAt(ball, SplitValue(ball, at)))];
            const Flavour& flavour = *band.flavour;
            // A bit is kept with a chance of bitDensity / 0.0045: a density of 0.0018 keeps about
            // 40 percent. A flavour without bits stops before the draw and takes nothing from the
            // stream.
            if (flavour.bits == Bits::None || dice.Range(0.0f, 0.0045f) > flavour.bitDensity)
            {
                continue;
            }
            const bool big = flavour.bits == Bits::ChocolateChips || flavour.bits == Bits::FruitPieces ||
                             flavour.bits == Bits::Berries || flavour.bits == Bits::MangoPieces ||
                             flavour.bits == Bits::NutPieces || flavour.bits == Bits::CaramelPockets;
            ball.bits.push_back({at, big ? dice.Range(0.035f, 0.06f) : dice.Range(0.014f, 0.022f),
                                 dice.Range(0.0f, 1.0f) < 0.5f ? flavour.bitColour : flavour.bitColour2, &flavour});
        }
        scene.balls.push_back(std::move(ball));
    }

    const Ball& topBall = scene.balls.back();
    if (!scene.sauces.empty())
    {
        // Negative, so the cap ends 0.42 radii above the centre of the top ball and the drips run
        // down from there.
        scene.sauceEdge = -0.42f;
        scene.sauceWave = dice.Range(0.0f, TAU);
        const int drips = 7;
        for (int i = 0; i < drips; ++i)
        {
            // The width from -0.86 to 0.86 is cut into seven slots of about 0.25, and each drip
            // lands in the middle part of its own slot. That scatters them without two starting at
            // the same place. A draw of 0.5 puts the first at about -0.74.
            const float x =
                -0.86f + 1.72f * (static_cast<float>(i) + dice.Range(0.2f, 0.8f)) / static_cast<float>(drips);
            // Drips towards the sides are shorter: at x = 0.8 the length is multiplied by 0.72.
            scene.drips.push_back(
                {x, dice.Range(0.18f, 0.62f) * (1.0f - 0.35f * std::abs(x)), dice.Range(0.12f, 0.18f)});
        }
    }
    if (sprinkles)
    {
        const std::array<Rgb, 7> colours{Hex("#FF6FA8"), Hex("#FFE066"), Hex("#6EC6FF"), Hex("#7BE0A0"),
                                         Hex("#FFFFFF"), Hex("#FFA24C"), Hex("#B48CFF")};
        // Tries that miss the ball are spent too, so 34 is the most there can be, not a promised
        // number. The bound of 120 guarantees an end.
        for (int i = 0; i < 120 && scene.sprinkles.size() < 34; ++i)
        {
            // The range runs further up than down, so the sprinkles lie mainly on the upper part
            // of the ball.
            const glm::vec2 at(dice.Range(-0.85f, 0.85f), dice.Range(-0.95f, 0.25f));
            const float r = glm::length(at);
            if (r > 0.9f)
            {
                continue;
            }
            // How squarely the ball's surface faces the viewer at this point: 1 in the middle, 0.8
            // at r = 0.6 and close to 0 at the outline.
            const float facing = std::sqrt(std::max(0.0f, 1.0f - r * r));
            const float angle = dice.Range(0.0f, TAU);
            // Pieces near the outline are seen edge-on: shorter along the outline's normal.
            glm::vec2 along = glm::vec2(std::cos(angle), std::sin(angle)) * (0.11f * topBall.radius);
            if (r > 0.0f)
            {
                const glm::vec2 outward = at / r;
                // Only the part of the direction that points outward is shortened. At r = 0.6 it
                // keeps 80 percent, while the part running along the outline keeps its full
                // length.
                along -= outward * glm::dot(along, outward) * (1.0f - facing);
            }
            scene.sprinkles.push_back({topBall.centre + at * topBall.radius, along, 0.045f * topBall.radius,
                                       colours[static_cast<size_t>(dice.Below(static_cast<int>(colours.size())))]});
        }
    }
    if (scene.cherry)
    {
        // The centre sits almost on the ball's upper edge, so the ball appears to hold it. With a
        // stem reaching 2.35 cherry radii up, the top comes to about 0.72 ball radii above the
        // ball, within the 0.75 that the layout reserves.
        scene.cherryRadius = 0.3f * topBall.radius;
        scene.cherryCentre = topBall.centre + glm::vec2(0.06f, -0.98f) * topBall.radius;
    }
    return scene;
}

// --- The pieces, each giving a colour and coverage for one sample point (or none) -----------------------------

struct Paint
{
    // Has a meaning only when hit is true.
    Rgb colour{0.0f};
    bool hit = false;
};

// Treats local as a point on a unit sphere seen from the front, finds the surface direction there,
// and returns the diffuse light. The highlight is written through specular, which must not be
// null.
float SphereLight(glm::vec2 local, float* specular)
{
    // Points on the lip can lie beyond radius one. The limit keeps the square root from getting a
    // negative number, and such points are lit as if at the edge.
    const float r2 = std::min(glm::dot(local, local), 1.0f);
    const glm::vec3 normal(local.x, local.y, std::sqrt(1.0f - r2));
    const glm::vec3 halfway = glm::normalize(LIGHT + glm::vec3(0.0f, 0.0f, 1.0f));
    *specular = std::pow(std::max(glm::dot(normal, halfway), 0.0f), 28.0f);
    return std::max(glm::dot(normal, LIGHT), 0.0f);
}

// The rim is tried before the body because it overlaps the body's upper end and must cover it.
Paint ConeAt(const Scene& scene, glm::vec2 p)
{
    Paint paint;
    const float unit = scene.unit;
    const float depth = (p.y - scene.coneTop) / (scene.coneTip.y - scene.coneTop); // 0 at the mouth, 1 at the tip
    const float rimTop = scene.coneTop - 0.1f * unit;
    const float rimBottom = scene.coneTop + 0.2f * unit;
    const float dx = p.x - scene.coneTip.x;
    // The rolled rim round the mouth.
    if (p.y >= rimTop && p.y <= rimBottom)
    {
        const float half = scene.coneHalfWidth + 0.07f * unit;
        const float endRound = 0.15f * unit;
        // The rim is a bar with round ends. Its height is 0.3 units and the end radius 0.15, half
        // of that, so the ends are half circles. A point past the straight part counts only if it
        // lies within that radius of the end's centre.
        const float ex = std::abs(dx) - (half - endRound);
        const float ey = std::abs(p.y - (rimTop + rimBottom) * 0.5f) - (rimBottom - rimTop) * 0.5f + endRound;
        if (ex <= 0.0f || glm::length(glm::vec2(ex, std::max(ey, 0.0f))) <= endRound)
        {
            const float across = dx / half;
            const float roll = (p.y - rimTop) / (rimBottom - rimTop);
            const float shade =
                0.72f + 0.32f * std::cos((across + 0.35f) * 1.4f) * (0.75f + 0.25f * std::sin(roll * 3.14159f));
            // The sixth power narrows the highlight to a thin line along the middle of the rim.
            paint.colour =
                Hex("#DE9E52") * shade + Rgb(1.0f, 0.95f, 0.8f) * 0.18f * std::pow(std::sin(roll * 3.14159f), 6.0f);
            paint.hit = true;
            return paint;
        }
    }
    if (depth < 0.0f || depth > 1.0f)
    {
        return paint;
    }
    // The body narrows to a rounded tip.
    const float half = scene.coneHalfWidth * (1.0f - depth) + 0.05f * unit * depth;
    // Half the width falls in a straight line from 0.86 units at the mouth to 0.05 at the tip, so
    // the cone does not end in a needle point.
    if (std::abs(dx) > half)
    {
        return paint;
    }
    const float across = dx / std::max(half, 1e-3f);
    // The waffle: two sets of grooves at an angle, each cell a soft pillow.
    const float scale = 0.3f * unit;
    // Each of a and b grows by one from groove to groove of its set, so the fractions below say
    // where in a cell the point lies. Taking away the floor gives 0 to 1 on the left side of the
    // cone too, where the numbers may be negative.
    const float a = (dx * 0.9f + p.y * 0.55f) / scale;
    const float b = (-dx * 0.9f + p.y * 0.55f) / scale;
    const float fa = a - std::floor(a);
    const float fb = b - std::floor(b);
    // The distance to the nearest cell edge, at most 0.5. Below 0.02 the point has the full groove
    // colour, and from 0.12 on none of it.
    const float groove = std::min(std::min(fa, 1.0f - fa), std::min(fb, 1.0f - fb));
    const float lineShade = Engine::Maths::SmoothStep(0.02f, 0.12f, groove);
    const float pillow = std::sin(fa * 3.14159f) * std::sin(fb * 3.14159f);
    const float slopeA = std::cos(fa * 3.14159f) * std::sin(fb * 3.14159f);
    const float slopeB = std::sin(fa * 3.14159f) * std::cos(fb * 3.14159f);
    // Light from the upper left falls on the cells' upper-left slopes.
    const float bump = 0.16f * (0.2f * slopeA - 0.9f * slopeB);
    // Brightest left of the middle, at across = -0.4, with 1.05. It falls to about 0.61 at the
    // right edge, which makes the flat shape look round.
    const float round = 0.7f + 0.35f * std::cos((across + 0.4f) * 1.3f);
    const Rgb cell = glm::mix(Hex("#C5853F"), Hex("#EDB768"), 0.35f + 0.65f * pillow);
    paint.colour = glm::mix(Hex("#A8692E"), cell, lineShade) * (round + bump) * (1.0f - 0.12f * depth);
    paint.hit = true;
    return paint;
}

Paint BallAt(const Scene& scene, size_t index, glm::vec2 p)
{
    Paint paint;
    const Ball& ball = scene.balls[index];
    glm::vec2 local;
    // Besides testing the outline, this call fills local, which everything below depends on.
    if (BallShape(ball, p, &local) > 0.0f)
    {
        return paint;
    }
    const float value = SplitValue(ball, local);
    const int band = BandAt(ball, value);
    Rgb colour = ball.bands[static_cast<size_t>(band)].colour;
    // Neighbouring colours meet in a soft, slightly creased border.
    const float border = 0.02f;
    float crease = 1.0f;
    // A point takes colour only from the bands directly beside its own. On the border it keeps 75
    // percent of its own colour and is darkened by 12 percent; from 0.02 away the mix is its own
    // colour alone. The block after this one does the same for the other side.
    if (band > 0)
    {
        const float d = value - ball.bands[static_cast<size_t>(band - 1)].upTo;
        colour = glm::mix(ball.bands[static_cast<size_t>(band - 1)].colour, colour,
                          Engine::Maths::SmoothStep(-border, border, d) * 0.5f + 0.5f);
        crease = std::min(crease, 1.0f - 0.12f * std::exp(-(d * d) / (border * border)));
    }
    if (static_cast<size_t>(band) + 1 < ball.bands.size())
    {
        const float d = ball.bands[static_cast<size_t>(band)].upTo - value;
        colour = glm::mix(ball.bands[static_cast<size_t>(band + 1)].colour, colour,
                          Engine::Maths::SmoothStep(-border, border, d) * 0.5f + 0.5f);
        crease = std::min(crease, 1.0f - 0.12f * std::exp(-(d * d) / (border * border)));
    }
    // Bits are painted into the colour before the shading, so they get the same light and shadow
    // as the ice cream round them.
    for (const Bit& bit : ball.bits)
    {
        const float d = glm::length(local - bit.centre);
        if (d < bit.radius && bit.flavour == ball.bands[static_cast<size_t>(band)].flavour)
        {
            colour = glm::mix(colour, bit.colour, 0.9f);
        }
    }
    float specular = 0.0f;
    const float diffuse = SphereLight(local, &specular);
    const float r = glm::length(local);
    // Scooped cream: soft curls across the ball.
    const float curls = 0.035f * std::sin(local.x * 9.0f + local.y * 3.0f + std::sin(local.y * 7.0f) * 1.5f);
    // Light, curls and creases are multiplied together, and the last factor darkens the ball by up
    // to 20 percent towards its outline.
    float shade =
        (0.6f + 0.48f * diffuse + curls) * crease * (1.0f - 0.2f * Engine::Maths::SmoothStep(0.75f, 1.05f, r));
    // The ball above sits in this one and shades its top.
    if (index + 1 < scene.balls.size())
    {
        // The gap is measured in radii of the upper ball. At its outline the shade is 42 percent,
        // and it has faded out at a gap of 0.3.
        const float gap = BallShape(scene.balls[index + 1], p);
        shade *= 1.0f - 0.42f * (1.0f - Engine::Maths::SmoothStep(0.0f, 0.3f, gap));
    }
    if (scene.cherry && index + 1 == scene.balls.size())
    {
        const float gap = glm::length(p - scene.cherryCentre) / scene.cherryRadius - 1.0f;
        shade *= 1.0f - 0.35f * (1.0f - Engine::Maths::SmoothStep(0.0f, 0.6f, gap));
    }
    paint.colour = colour * shade + Rgb(1.0f, 0.98f, 0.95f) * (0.28f * specular);
    paint.hit = true;
    return paint;
}

Paint SauceAt(const Scene& scene, glm::vec2 p)
{
    Paint paint;
    if (scene.sauces.empty())
    {
        return paint;
    }
    const Ball& top = scene.balls.back();
    const glm::vec2 local = (p - top.centre) / top.radius;
    // The sauce clings to the balls: it is drawn only over their outline.
    bool onBall = false;
    // All balls are tried and not only the top one, so a long drip can run on over the ball below.
    // The small allowance lets the sauce stand a little proud of the outline.
    for (const Ball& ball : scene.balls)
    {
        onBall = onBall || BallShape(ball, p) < 0.015f;
    }
    if (!onBall)
    {
        return paint;
    }
    const float edge = scene.sauceEdge + 0.07f * std::sin(local.x * 6.0f + scene.sauceWave);
    // The sauce is handled as a signed depth: above zero is sauce, and the size tells how far
    // inside its edge the point lies. The shading below uses that size.
    float thickness = edge - local.y; // positive over the cap
    for (const Drip& drip : scene.drips)
    {
        const float dx = local.x - drip.x;
        // The drip starts at the height the wavy edge has at its own x, then 0.05 higher, so it
        // overlaps the cap and no gap opens between them.
        const float start = scene.sauceEdge + 0.07f * std::sin(drip.x * 6.0f + scene.sauceWave) - 0.05f;
        const float end = start + drip.length;
        // Holding y within the drip's length gives the nearest point on its middle line, so the
        // distance to it draws a stroke with round ends. Near the lower end it swells by up to a
        // quarter: a width of 0.16 has a half width of 0.08, growing to 0.1.
        const float y = std::clamp(local.y, start, end);
        const float half = drip.width * 0.5f * (1.0f + 0.25f * Engine::Maths::SmoothStep(end - 0.15f, end, local.y));
        const float inside = half - glm::length(glm::vec2(dx, local.y - y));
        // Taking the larger value joins cap and drips into one shape without seams.
        thickness = std::max(thickness, inside);
    }
    if (thickness <= 0.0f)
    {
        return paint;
    }
    // Drips on a lower ball lie outside the top ball's circle, so the point is pulled back onto it
    // before lighting. The 0.97 keeps it just inside the edge, where the surface still turns a
    // little to the viewer.
    const glm::vec2 sphere = local / std::max(1.0f, glm::length(local));
    float specular = 0.0f;
    const float diffuse = SphereLight(sphere * 0.97f, &specular);
    const float body = Engine::Maths::SmoothStep(0.0f, 0.05f, thickness);
    const Rgb base = scene.sauces.front();
    // The edge is a little darker than the middle, and a faint bright line follows it at a depth
    // of about 0.035, which makes the sauce look thick and wet.
    paint.colour = base * (0.55f + 0.55f * diffuse) * (0.8f + 0.2f * body) +
                   Rgb(1.0f) * (0.6f * std::pow(specular, 2.0f) +
                                0.12f * (1.0f - Engine::Maths::SmoothStep(0.0f, 0.02f, std::abs(thickness - 0.035f))));
    paint.hit = true;
    // A second sauce is drizzled over the first in a zigzag.
    if (scene.sauces.size() > 1 && local.y < 0.2f)
    {
        // Ten is added because fmod keeps the sign of its input and would otherwise break the
        // pattern left of the centre. At x = 0 the wave is 1, so the first strand runs at -0.12
        // and the second at 0.2.
        const float zig = std::abs(std::fmod(local.x * 2.2f + 10.0f, 1.0f) - 0.5f) * 2.0f; // 0..1 triangle wave
        const float line = -0.62f + 0.5f * zig;
        for (int strand = 0; strand < 2; ++strand)
        {
            const float d = std::abs(local.y - (line + 0.32f * static_cast<float>(strand)));
            if (d < 0.05f)
            {
                const float across = 1.0f - d / 0.05f;
                // Replaces the colour only, at points already covered by the first sauce, so the
                // drizzle cannot hang in the air.
                paint.colour = scene.sauces[1] * (0.6f + 0.5f * diffuse) + Rgb(1.0f) * 0.35f * across * across * across;
            }
        }
    }
    return paint;
}

Paint SprinkleAt(const Scene& scene, glm::vec2 p)
{
    Paint paint;
    // The loop does not stop at the first match: later sprinkles paint over earlier ones where
    // they cross.
    for (const Sprinkle& sprinkle : scene.sprinkles)
    {
        const glm::vec2 d = p - sprinkle.centre;
        const float length = glm::length(sprinkle.along);
        const glm::vec2 axis = length > 0.0f ? sprinkle.along / length : glm::vec2(1.0f, 0.0f);
        // The nearest place on the middle line, held to the sprinkle's ends. Measuring from there
        // gives the piece its round ends.
        const float t = std::clamp(glm::dot(d, axis), -length, length);
        const glm::vec2 off = d - axis * t;
        const float distance = glm::length(off);
        if (distance < sprinkle.width)
        {
            const float across = glm::dot(off, glm::vec2(-axis.y, axis.x)) / sprinkle.width;
            // The sign of axis.x turns the shading round for pieces that point left, so the upper
            // side is the lighter one whichever way a sprinkle was drawn.
            const float light = 0.8f + 0.3f * -across * (axis.x > 0 ? 1.0f : -1.0f);
            paint.colour =
                sprinkle.colour * light + Rgb(1.0f) * 0.3f * std::max(0.0f, 1.0f - std::abs(across + 0.4f) * 3.0f);
            paint.hit = true;
        }
    }
    return paint;
}

Paint CherryAt(const Scene& scene, glm::vec2 p)
{
    Paint paint;
    if (!scene.cherry)
    {
        return paint;
    }
    const float r = scene.cherryRadius;
    // The stem: a curve rising to the right from the dimple on top.
    const glm::vec2 a = scene.cherryCentre + glm::vec2(0.0f, -0.8f) * r;
    const glm::vec2 c = scene.cherryCentre + glm::vec2(0.25f, -1.9f) * r;
    const glm::vec2 b = scene.cherryCentre + glm::vec2(1.15f, -2.35f) * r;
    for (int i = 0; i <= 24; ++i)
    {
        const float t = static_cast<float>(i) / 24.0f;
        // A quadratic Bézier curve from a to b, pulled towards c. The 25 points lie less than 0.1
        // cherry radii apart and each paints a disc of radius 0.11, so the discs merge into an
        // unbroken stem.
        const glm::vec2 point = (1.0f - t) * (1.0f - t) * a + 2.0f * (1.0f - t) * t * c + t * t * b;
        if (glm::length(p - point) < 0.11f * r)
        {
            paint.colour = glm::mix(Hex("#6E8B2F"), Hex("#5A3A1C"), t) * (0.9f + 0.2f * (point.x - p.x) / (0.11f * r));
            paint.hit = true;
        }
    }
    glm::vec2 local = (p - scene.cherryCentre) / r;
    // Stretching y before the test makes the cherry slightly flatter than a circle.
    local.y *= 1.05f;
    // A slight dimple where the stem goes in.
    const float dimple = 0.1f * std::exp(-local.x * local.x * 30.0f) * (local.y < 0.0f ? 1.0f : 0.0f);
    // Tested after the stem, so the fruit covers the stem's foot. In the middle of the upper half
    // the outline lies at 0.9 instead of 1, and the dip is gone a short way to either side.
    if (glm::length(local) < 1.0f - dimple)
    {
        float specular = 0.0f;
        const float diffuse = SphereLight(local, &specular);
        paint.colour = glm::mix(Hex("#7A0618"), Hex("#E3193A"), 0.25f + 0.75f * diffuse) +
                       Rgb(1.0f) * 0.85f * std::pow(specular, 3.0f);
        paint.hit = true;
    }
    return paint;
}

// A point is either fully covered or fully empty here. Soft edges arise later, when the enlarged
// picture is shrunk.
Rgba ForegroundAt(const Scene& scene, glm::vec2 p)
{
    // From the front back: the first piece that covers the point shows.
    if (const Paint cherry = CherryAt(scene, p); cherry.hit)
    {
        return Rgba(cherry.colour, 1.0f);
    }
    if (const Paint sprinkle = SprinkleAt(scene, p); sprinkle.hit)
    {
        return Rgba(sprinkle.colour, 1.0f);
    }
    if (const Paint sauce = SauceAt(scene, p); sauce.hit)
    {
        return Rgba(sauce.colour, 1.0f);
    }
    // Balls are stored bottom first, so the walk is backwards and the upper ball hides the one
    // below. The decrement sits in the condition because an unsigned index can never go below
    // zero.
    for (size_t i = scene.balls.size(); i-- > 0;)
    {
        if (const Paint ball = BallAt(scene, i, p); ball.hit)
        {
            return Rgba(ball.colour, 1.0f);
        }
    }
    if (const Paint cone = ConeAt(scene, p); cone.hit)
    {
        return Rgba(cone.colour, 1.0f);
    }
    return Rgba(0.0f);
}

// A soft pastel card behind the cone: a gentle gradient, a glow behind the ice cream and faint polka dots.
Rgb BackgroundAt(const LevelDesign& level, glm::vec2 p, float width, float height)
{
    static const std::array<std::pair<Rgb, Rgb>, 5> cards{{
        {Hex("#FFE3EC"), Hex("#FFC9DA")},
        {Hex("#DDF6EC"), Hex("#BDEBDA")},
        {Hex("#E6E4FF"), Hex("#CFCBFA")},
        {Hex("#FFF1D9"), Hex("#FFDDB0")},
        {Hex("#DDF1FF"), Hex("#BFE3FB")},
    }};
    // The seed also picks the card, so a level keeps its colours: seed 7 takes the third pair.
    const auto& card = cards[level.seed % cards.size()];
    Rgb colour = glm::mix(card.first, card.second, Engine::Maths::SmoothStep(0.0f, 1.0f, p.y / height));
    const glm::vec2 centre(width * 0.5f, height * 0.42f);
    // A bell curve with a spread of 0.4 picture widths. At that distance from the centre the glow
    // has fallen to about 0.61, which mixes in about a third white.
    const float glow = std::exp(-glm::dot(p - centre, p - centre) / (2.0f * 0.16f * width * width));
    colour = glm::mix(colour, Rgb(1.0f), 0.55f * glow);
    const float spacing = width / 7.0f;
    const float row = std::floor(p.y / spacing);
    // Every second row is moved by half a spacing, which sets the dots in a staggered pattern. The
    // result is the point's place relative to the middle of its cell.
    const glm::vec2 cell(std::fmod(p.x + (std::fmod(row, 2.0f) == 0.0f ? 0.0f : spacing * 0.5f), spacing) -
                             spacing * 0.5f,
                         std::fmod(p.y, spacing) - spacing * 0.5f);
    const float dot = Engine::Maths::SmoothStep(spacing * 0.12f, spacing * 0.1f, glm::length(cell));
    return glm::mix(colour, Rgb(1.0f), 0.35f * dot);
}

} // namespace

// Paints the pieces enlarged and shrinks them, takes the shadow from the result, then lays card,
// shadow and pieces over each other. The returned picture is opaque everywhere.
Picture PaintReference(const LevelDesign& level, int width, int height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const Scene scene = Compose(level, w, h);

    Picture large(width * SUPERSAMPLE, height * SUPERSAMPLE);
    for (int y = 0; y < large.Height(); ++y)
    {
        for (int x = 0; x < large.Width(); ++x)
        {
            // Turns the middle of an enlarged pixel into final picture coordinates, the measure
            // the scene uses. The three samples across the first pixel lie at about 0.17, 0.5 and
            // 0.83.
            const glm::vec2 p((static_cast<float>(x) + 0.5f) / SUPERSAMPLE,
                              (static_cast<float>(y) + 0.5f) / SUPERSAMPLE);
            large.At(x, y) = ForegroundAt(scene, p);
        }
    }
    const Picture front = large.Shrunk(SUPERSAMPLE);
    // Made from the shrunk picture, so the blur is counted in final pixels. Only its alpha is
    // used.
    const Picture shadow = front.Blurred(4.0f);

    Picture picture(width, height);
    const int shadowX = 4;
    const int shadowY = 6;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            Rgb colour = BackgroundAt(level, p, w, h);
            // Reading 4 pixels to the left and 6 up makes the shadow fall to the right and down,
            // away from the light. The clamp repeats the border pixel where the offset would leave
            // the picture.
            const int sx = std::clamp(x - shadowX, 0, width - 1);
            const int sy = std::clamp(y - shadowY, 0, height - 1);
            // The card is darkened before the pieces are laid on top, so the shadow shows only
            // beside them. At its deepest it takes away 22 percent.
            colour *= 1.0f - 0.22f * shadow.At(sx, sy).a;
            const Rgba& f = front.At(x, y);
            colour = glm::mix(colour, Rgb(f), f.a);
            picture.At(x, y) = Rgba(colour, 1.0f);
        }
    }
    return picture;
}

} // namespace LevelGen
