// Index:
//   [SECTION] Radial fills    fans of triangles about a corner, an edge's middle or the centre
//   [SECTION] Image           settings, native and preferred sizes, preserved aspect
//   [SECTION] Meshes          simple, 9-sliced (and grown for an outline) and filled

#include "Engine/UI/Image.h"

#include "Engine/Render/Texture.h"
#include "Engine/Scene/SceneObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Engine::UI
{
namespace
{

// [SECTION] Radial fills

constexpr float HALF_PI = Maths::PI * 0.5f;
constexpr float QUARTER_PI = Maths::PI * 0.25f;

// Where a point of a ray from `centre` (inside or on the unit square) along `angle` leaves the square.
Vector2 SquareExit(Vector2 centre, float angle)
{
    // Measures how far the ray can go before it meets an edge on each axis and takes the shorter
    // way. From (0.5, 0.5) at angle 0, x allows 0.5 and y is skipped as parallel, which gives (1,
    // 0.5).
    const Vector2 direction(std::cos(angle), std::sin(angle));
    constexpr float PARALLEL = 1e-6f;
    float distance = 1e9f;
    for (int axis = 0; axis < 2; ++axis)
    {
        // The threshold matters when the centre lies on an edge: the cosine of a quarter turn can
        // round to a tiny negative number, and dividing by it would give distance 0 and put the
        // exit on the centre itself.
        if (direction[axis] > PARALLEL)
        {
            distance = std::min(distance, (1.0f - centre[axis]) / direction[axis]);
        }
        else if (direction[axis] < -PARALLEL)
        {
            distance = std::min(distance, -centre[axis] / direction[axis]);
        }
    }
    return glm::clamp(centre + direction * distance, Vector2(0.0f), Vector2(1.0f));
}

// A fill as a turn about a point of the unit square: it runs from start by sweep, in the direction
// of sign. Angles are taken before the square is stretched over the image's rectangle.
struct RadialFill
{
    Vector2 centre{0.5f};
    float start = 0.0f; // radians, 0 along +x, counter-clockwise positive
    float sweep = 2.0f * Maths::PI;
    float sign = -1.0f; // -1 clockwise
};

// Turns the method and origin into a centre, a start angle and a full sweep. Expects an origin
// that suits the method, as ValidOrigin returns; others fall to the bottom or bottom left
// defaults.
RadialFill RadialFor(FillMethod method, FillOrigin origin, bool clockwise)
{
    RadialFill fill;
    fill.sign = clockwise ? -1.0f : 1.0f;
    if (method == FillMethod::Radial360)
    {
        fill.sweep = 2.0f * Maths::PI;
        switch (origin)
        {
        case FillOrigin::Right:
            fill.start = 0.0f;
            break;
        case FillOrigin::Top:
            fill.start = HALF_PI;
            break;
        case FillOrigin::Left:
            fill.start = Maths::PI;
            break;
        default:
            fill.start = -HALF_PI;
            break;
        }
        return fill;
    }
    // The direction into the image from where the fill turns; a clockwise fill starts a half sweep to its left.
    float inward = HALF_PI;
    if (method == FillMethod::Radial180)
    {
        fill.sweep = Maths::PI;
        switch (origin)
        {
        case FillOrigin::Top:
            fill.centre = {0.5f, 1.0f};
            inward = -HALF_PI;
            break;
        case FillOrigin::Left:
            fill.centre = {0.0f, 0.5f};
            inward = 0.0f;
            break;
        case FillOrigin::Right:
            fill.centre = {1.0f, 0.5f};
            inward = Maths::PI;
            break;
        default:
            fill.centre = {0.5f, 0.0f};
            inward = HALF_PI;
            break;
        }
    }
    else
    {
        // From a corner, inward is the diagonal to the opposite corner: top right looks along -135
        // degrees.
        fill.sweep = HALF_PI;
        switch (origin)
        {
        case FillOrigin::TopLeft:
            fill.centre = {0.0f, 1.0f};
            inward = -QUARTER_PI;
            break;
        case FillOrigin::TopRight:
            fill.centre = {1.0f, 1.0f};
            inward = -3.0f * QUARTER_PI;
            break;
        case FillOrigin::BottomRight:
            fill.centre = {1.0f, 0.0f};
            inward = 3.0f * QUARTER_PI;
            break;
        default:
            fill.centre = {0.0f, 0.0f};
            inward = QUARTER_PI;
            break;
        }
    }
    // A clockwise half turn from the bottom has inward at 90 degrees, so it starts at 90 + 90 =
    // 180, on the left, and passes over the top to end on the right.
    fill.start = inward - fill.sign * fill.sweep * 0.5f;
    return fill;
}

// The filled part of the unit square as a fan of triangles about the fill's centre.
std::vector<Vector2> RadialFan(const RadialFill& fill, float amount)
{
    // Collects the rim of the filled part as points keyed by how far the turn has gone: the start,
    // the corners passed and the end. Corners need their own points, since a straight line between
    // two exits would cut them off.
    const float sweep = fill.sweep * amount;
    std::vector<std::pair<float, Vector2>> points;
    points.emplace_back(0.0f, SquareExit(fill.centre, fill.start));
    const std::array<Vector2, 4> corners{Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}};
    for (const Vector2& corner : corners)
    {
        const Vector2 toCorner = corner - fill.centre;
        // The corner the fill turns about has no direction from itself.
        if (glm::length(toCorner) < 1e-6f)
        {
            continue;
        }
        float progress = fill.sign * (std::atan2(toCorner.y, toCorner.x) - fill.start);
        // Wraps the angle into one turn in the fill's direction. For a clockwise fill from the
        // top, the top right corner is at 45 degrees, while the top left comes out at -45 and
        // becomes 315.
        progress = std::fmod(progress, 2.0f * Maths::PI);
        if (progress < 0.0f)
        {
            progress += 2.0f * Maths::PI;
        }
        // Corners exactly at the start or end are left out, because the exits already stand there.
        // Half of a clockwise full turn from the top passes the two right corners, so four points
        // make three triangles.
        if (progress > 0.0f && progress < sweep)
        {
            points.emplace_back(progress, corner);
        }
    }
    points.emplace_back(sweep, SquareExit(fill.centre, fill.start + fill.sign * sweep));
    // The corners were visited in a fixed order, but the fan needs them in the order of the turn.
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Vector2> triangles;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
    {
        triangles.push_back(fill.centre);
        triangles.push_back(points[i].second);
        triangles.push_back(points[i + 1].second);
    }
    return triangles;
}

// Replaces an origin that does not suit the method with that method's default: Horizontal with Top
// becomes Left, and Radial90 with Top becomes BottomLeft. The comparisons rely on the corner
// origins standing from BottomLeft onwards in the enum and the edges before it.
FillOrigin ValidOrigin(FillMethod method, FillOrigin origin)
{
    switch (method)
    {
    case FillMethod::Horizontal:
        return origin == FillOrigin::Right ? FillOrigin::Right : FillOrigin::Left;
    case FillMethod::Vertical:
        return origin == FillOrigin::Top ? FillOrigin::Top : FillOrigin::Bottom;
    case FillMethod::Radial90:
        return origin >= FillOrigin::BottomLeft ? origin : FillOrigin::BottomLeft;
    case FillMethod::Radial180:
    case FillMethod::Radial360:
        return origin < FillOrigin::BottomLeft ? origin : FillOrigin::Bottom;
    }
    return origin;
}

} // namespace

// [SECTION] Image

Image::Image(const ImageSettings& settings)
    : m_sprite(settings.sprite), m_kind(settings.kind), m_fillMethod(settings.fillMethod),
      m_fillOrigin(settings.fillOrigin), m_fillAmount(settings.fillAmount), m_fillClockwise(settings.fillClockwise),
      m_preserveAspect(settings.preserveAspect), m_fillCentre(settings.fillCentre), m_borderScale(settings.borderScale)
{
    // Base class members cannot be set in the initialiser list, so they are assigned here; the
    // base constructor has already exposed them.
    m_colour = settings.colour;
    m_raycastTarget = settings.raycastTarget;
    ExposeField("fillAmount", &m_fillAmount);
}

void Image::SetNativeSize()
{
    // Without a sprite the rectangle keeps its size.
    if (m_sprite != nullptr)
    {
        GetRectangle().SetSize(m_sprite->NativeSize());
    }
}

Vector2 Image::PreferredSize(float widthLimit) const
{
    // A sliced panel has no size of its own: it is as large as it was made.
    if (m_sprite == nullptr || m_kind == ImageKind::Sliced)
    {
        return Graphic::PreferredSize(widthLimit);
    }
    return m_sprite->NativeSize();
}

Rect Image::DrawnRect(const Rect& rect) const
{
    if (!m_preserveAspect || m_sprite == nullptr || m_kind == ImageKind::Sliced || rect.width <= 0.0f ||
        rect.height <= 0.0f)
    {
        return rect;
    }
    const Vector2 native = m_sprite->NativeSize();
    // A sprite without a size has no aspect to keep, and the scale below divides by both sides.
    if (native.x <= 0.0f || native.y <= 0.0f)
    {
        return rect;
    }
    // The smaller ratio makes the whole sprite fit: 200 x 100 in a 100 x 100 rectangle takes 0.5
    // and becomes 100 x 50, centred with 25 free above and below.
    const float scale = std::min(rect.width / native.x, rect.height / native.y);
    const Vector2 size = native * scale;
    const Vector2 min = rect.Centre() - size * 0.5f;
    return {min.x, min.y, size.x, size.y};
}

// [SECTION] Meshes

void Image::BuildMesh(UIMesh& mesh, const MeshContext& context) const
{
    const Colour colour = DrawnColour(context.alpha);
    mesh.SetTexture(m_sprite != nullptr ? m_sprite->GetTexture() : nullptr);
    const Rect rect = DrawnRect(context.frame.rect);
    // The element itself is built with no growth; BuildOutline calls the same builders with the
    // thickness instead.
    switch (m_kind)
    {
    case ImageKind::Simple:
        BuildShape(mesh, rect, 0.0f, colour);
        break;
    case ImageKind::Sliced:
        BuildSliced(mesh, rect, 0.0f, colour);
        break;
    case ImageKind::Filled:
        BuildFilled(mesh, rect, colour);
        break;
    }
}

void Image::BuildOutline(UIMesh& mesh, const MeshContext& context, float thickness, const Colour& colour) const
{
    // A partly filled shape has cut edges inside the rectangle, which widening the rectangle would
    // not outline, so it takes the base's eight copies.
    if (m_kind == ImageKind::Filled)
    {
        Graphic::BuildOutline(mesh, context, thickness, colour);
        return;
    }
    Colour drawn = colour;
    // These builders write the colour straight into the vertices without Recolour, so the
    // element's own fading has to be multiplied in here.
    drawn.a *= DrawnColour(context.alpha).a;
    mesh.SetTexture(m_sprite != nullptr ? m_sprite->GetTexture() : nullptr);
    const Rect rect = DrawnRect(context.frame.rect);
    if (m_kind == ImageKind::Sliced)
    {
        BuildSliced(mesh, rect, thickness, drawn);
    }
    else
    {
        BuildShape(mesh, rect, thickness, drawn);
    }
}

void Image::BuildShape(UIMesh& mesh, const Rect& rect, float grow, const Colour& colour) const
{
    const Vector2 uvMin = m_sprite != nullptr ? m_sprite->UVMin() : Vector2(0.0f);
    const Vector2 uvMax = m_sprite != nullptr ? m_sprite->UVMax() : Vector2(1.0f);
    // The same part of the texture is stretched over the larger rectangle: 100 wide with a growth
    // of 4 becomes 108.
    mesh.AddQuad(rect.Min() - Vector2(grow), rect.Max() + Vector2(grow), uvMin, uvMax, colour);
}

void Image::BuildSliced(UIMesh& mesh, const Rect& rect, float grow, const Colour& colour) const
{
    // With no border to keep, one stretched quad does the job.
    if (m_sprite == nullptr || !m_sprite->HasBorder())
    {
        BuildShape(mesh, rect, grow, colour);
        return;
    }
    const Vector2 min = rect.Min() - Vector2(grow);
    const Vector2 max = rect.Max() + Vector2(grow);
    const Vector2 size = max - min;
    // Border order is left, bottom, right, top. These sprite pixels also set the texture cuts
    // further down, while the canvas border is scaled: 20 pixels at 2 per unit, border scale 1 and
    // growth 4 give 14 units.
    const Vector4 pixels = m_sprite->Border();
    // Borders in canvas units, grown with the outline so that a rounded corner's radius grows with it.
    Vector4 border = pixels / m_sprite->PixelsPerUnit() * m_borderScale + Vector4(grow);
    // Borders wider than the rectangle shrink together so that the corners still meet.
    if (border.x + border.z > size.x && border.x + border.z > 0.0f)
    {
        // Left and right borders of 30 in a width of 40 shrink by 2/3 to 20 each, which leaves the
        // middle column empty.
        const float shrink = size.x / (border.x + border.z);
        border.x *= shrink;
        border.z *= shrink;
    }
    if (border.y + border.w > size.y && border.y + border.w > 0.0f)
    {
        // Height shrinks on its own, so corners can be squeezed along one axis.
        const float shrink = size.y / (border.y + border.w);
        border.y *= shrink;
        border.w *= shrink;
    }
    const Vector2 spriteSize = m_sprite->PixelRect().Size();
    // Four cuts per axis make a 3 x 3 grid. Corners keep their border size, edge pieces stretch
    // along one axis and the centre along both. Texture cuts ignore any shrinking, so a shrunk
    // border shows its whole picture squeezed, not cropped.
    const std::array<float, 4> xs{min.x, min.x + border.x, max.x - border.z, max.x};
    const std::array<float, 4> ys{min.y, min.y + border.y, max.y - border.w, max.y};
    const std::array<float, 4> us{m_sprite->UVAt({0.0f, 0.0f}).x, m_sprite->UVAt({pixels.x, 0.0f}).x,
                                  m_sprite->UVAt({spriteSize.x - pixels.z, 0.0f}).x, m_sprite->UVAt(spriteSize).x};
    const std::array<float, 4> vs{m_sprite->UVAt({0.0f, 0.0f}).y, m_sprite->UVAt({0.0f, pixels.y}).y,
                                  m_sprite->UVAt({0.0f, spriteSize.y - pixels.w}).y, m_sprite->UVAt(spriteSize).y};
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            // Leaves a hollow frame, and a hollow outline too, as both are built here.
            if (row == 1 && column == 1 && !m_fillCentre)
            {
                continue;
            }
            // A zero border, or borders that meet, leave a row or column without area.
            if (xs[column + 1] - xs[column] <= 0.0f || ys[row + 1] - ys[row] <= 0.0f)
            {
                continue;
            }
            mesh.AddQuad({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, {us[column], vs[row]},
                         {us[column + 1], vs[row + 1]}, colour);
        }
    }
}

void Image::BuildFilled(UIMesh& mesh, const Rect& rect, const Colour& colour) const
{
    // The field is exposed and can be set outside 0..1, while the quads and fans below expect a
    // share within it.
    const float amount = Maths::Clamp01(m_fillAmount);
    if (amount <= 0.0f)
    {
        return;
    }
    const Vector2 uvMin = m_sprite != nullptr ? m_sprite->UVMin() : Vector2(0.0f);
    const Vector2 uvMax = m_sprite != nullptr ? m_sprite->UVMax() : Vector2(1.0f);
    // Position and texture coordinate come from the same fraction of the unit square, so a partial
    // fill uncovers the picture without squeezing it.
    const auto vertexAt = [&](Vector2 fraction) {
        return UIVertex{rect.Min() + fraction * rect.Size(), uvMin + fraction * (uvMax - uvMin), colour};
    };
    const FillOrigin origin = ValidOrigin(m_fillMethod, m_fillOrigin);
    if (m_fillMethod == FillMethod::Horizontal || m_fillMethod == FillMethod::Vertical)
    {
        const int axis = m_fillMethod == FillMethod::Horizontal ? 0 : 1;
        const bool fromFar = origin == FillOrigin::Right || origin == FillOrigin::Top;
        Vector2 low(0.0f);
        Vector2 high(1.0f);
        if (fromFar)
        {
            // Filling 0.25 from the right moves the low edge to 0.75, so the quad covers 0.75 to
            // 1.
            low[axis] = 1.0f - amount;
        }
        else
        {
            high[axis] = amount;
        }
        // Corners go round from bottom left through top left and top right to bottom right.
        mesh.AddQuad(vertexAt(low), vertexAt({low.x, high.y}), vertexAt(high), vertexAt({high.x, low.y}));
        return;
    }
    const std::vector<Vector2> fan = RadialFan(RadialFor(m_fillMethod, origin, m_fillClockwise), amount);
    // The fan is a flat list with three points per triangle, each starting with the centre.
    for (std::size_t i = 0; i + 2 < fan.size(); i += 3)
    {
        mesh.AddTriangle(vertexAt(fan[i]), vertexAt(fan[i + 1]), vertexAt(fan[i + 2]));
    }
}

} // namespace Engine::UI
