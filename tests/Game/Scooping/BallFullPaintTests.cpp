// The full paint, every kernel of it, against the per-pixel rule written out plainly: on pictures whose every
// pixel differs (so that any index off by one, or colour and flavour swapped, shows), for columns inside the
// picture at a slant, past its top and bottom, past its left and right edges (where u runs into the next row), on
// exact pixel edges, with huge, infinite and NaN strip points, on pictures whose sides are not powers of two, and
// for sweeps that wrap past column 511 or run over more than one turn.
#include "Game/Scooping/BallFullPaint.h"

#include "Game/Scooping/CellIndex.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace Engine;
using Column = BallFullPaint::Column;
using Kernel = BallFullPaint::Kernel;

constexpr int ROWS = BallFullPaint::ROWS;
constexpr int ROW_LENGTH = BallFullPaint::ROW_LENGTH;
const Colour32 BLACK{0, 0, 0, 255};
// What the textures hold before the paint: pixels no column lands on must keep it.
const Colour32 UNPAINTED{1, 2, 3, 4};

struct Pictures
{
    int width = 0;
    int height = 0;
    std::vector<Colour32> colours;
    std::vector<Colour32> flavours;
};

// Every pixel different, and the flavour of a pixel never its colour.
Pictures Distinct(int width, int height)
{
    Pictures pictures{.width = width, .height = height};
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(width * height); ++i)
    {
        const std::uint32_t a = i * 2654435761u + 1u;
        const std::uint32_t b = i * 40503u + 7u;
        pictures.colours.push_back({static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a >> 8),
                                    static_cast<std::uint8_t>(a >> 16), static_cast<std::uint8_t>(i)});
        pictures.flavours.push_back({static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(b >> 8),
                                     static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(~i)});
    }
    return pictures;
}

// The rule as the ball painter states it: pixel (int)(s.x × W) + W × (int)(s.y × H) of the picture for the strip
// point s, black outside the picture; columns in order, so a later one wins.
void PaintByTheRule(const Pictures& pictures, const std::vector<Column>& columns, std::vector<Colour32>& ball,
                    std::vector<Colour32>& flavour)
{
    const std::int64_t count = static_cast<std::int64_t>(pictures.width) * pictures.height;
    for (int y = 0; y < ROWS; ++y)
    {
        const float v = static_cast<float>(y) * (1.0f / 256.0f);
        for (const Column& column : columns)
        {
            const Vector2 s = column.start + column.step * v;
            const std::int64_t i = CellIndex::Truncate(s.x * static_cast<float>(pictures.width)) +
                                   static_cast<std::int64_t>(pictures.width) *
                                       CellIndex::Truncate(s.y * static_cast<float>(pictures.height));
            const bool onPicture = i >= 0 && i < count;
            const size_t pixel = static_cast<size_t>(column.x) + static_cast<size_t>(ROW_LENGTH) * y;
            ball[pixel] = onPicture ? pictures.colours[static_cast<size_t>(i)] : BLACK;
            flavour[pixel] = onPicture ? pictures.flavours[static_cast<size_t>(i)] : BLACK;
        }
    }
}

// `count` side-by-side columns from texture column `x0` on (wrapping past 511), the strip's cross line of each
// given by `line`.
std::vector<Column> Columns(int x0, int count, const std::function<void(int k, Vector2& start, Vector2& step)>& line)
{
    std::vector<Column> columns(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
    {
        Column& column = columns[static_cast<size_t>(k)];
        column.x = (x0 + k) % ROW_LENGTH;
        line(k, column.start, column.step);
    }
    return columns;
}

// A turn of a slanted strip: each column's cross line starts `along` further on than the one before and runs
// `across` (leaning a little more from column to column, as a strip that bends).
std::function<void(int, Vector2&, Vector2&)> Slanted(Vector2 origin, Vector2 along, Vector2 across)
{
    return [=](int k, Vector2& start, Vector2& step)
    {
        start = origin + along * static_cast<float>(k);
        step = across + along * (0.01f * static_cast<float>(k % 7));
    };
}

struct PaintCase
{
    std::string name;
    int width;
    int height;
    std::vector<Column> columns;
};

std::vector<PaintCase> Cases()
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<PaintCase> cases;
    // Inside the picture, the way a strip crosses it: slanted, a little of the picture per column and row.
    cases.push_back(
        {"SlantedInside", 256, 256, Columns(0, 512, Slanted({0.2f, 0.3f}, {0.0011f, 0.0004f}, {-0.05f, 0.17f}))});
    cases.push_back({"SlantedInsideNotAPowerOfTwo", 300, 200,
                     Columns(0, 512, Slanted({0.15f, 0.6f}, {0.0009f, -0.0007f}, {0.2f, 0.1f}))});
    cases.push_back(
        {"WideFlatPicture", 512, 64, Columns(0, 512, Slanted({0.9f, 0.1f}, {-0.0015f, 0.0002f}, {0.01f, 0.8f}))});
    // Along the picture's axes: cross lines that are exactly vertical or horizontal in picture space.
    cases.push_back({"AlongTheAxes", 256, 256,
                     Columns(0, 512,
                             [](int k, Vector2& start, Vector2& step)
                             {
                                 start = {0.1f + 0.001f * static_cast<float>(k), 0.2f};
                                 step = k < 256 ? Vector2{0.0f, 0.3f} : Vector2{0.25f, 0.0f};
                             })});
    // Rows beyond the top and the bottom: black there, the picture between.
    cases.push_back(
        {"PastTopAndBottom", 256, 256, Columns(0, 512, Slanted({0.3f, -0.2f}, {0.0008f, 0.0001f}, {0.03f, 1.5f}))});
    // u beyond the left and right edges: it runs into the neighbouring row, black only off the whole picture.
    cases.push_back(
        {"PastLeftAndRight", 256, 256, Columns(0, 512, Slanted({-0.3f, 0.5f}, {0.003f, 0.0f}, {0.2f, 0.3f}))});
    cases.push_back(
        {"PastEveryEdge", 128, 96, Columns(0, 512, Slanted({-0.5f, -0.5f}, {0.004f, 0.004f}, {0.1f, -0.9f}))});
    // Products exactly on pixel edges and on the picture's edges (0, 1, -0, one ulp either side).
    const std::array<float, 8> edges{0.0f,
                                     -0.0f,
                                     1.0f,
                                     0.5f,
                                     1.0f / 256.0f,
                                     255.0f / 256.0f,
                                     std::nextafter(1.0f, 0.0f),
                                     std::nextafter(0.0f, -1.0f)};
    cases.push_back({"ExactEdges", 256, 256,
                     Columns(0, 64,
                             [edges](int k, Vector2& start, Vector2& step)
                             {
                                 start = {edges[k % 8], edges[(k / 8) % 8]};
                                 step = {edges[(k + 3) % 8] - edges[k % 8], 0.0f};
                             })});
    // Strip points that land within a rounding of a pixel edge at every row, on a picture whose sides are not
    // powers of two (so i / W is not exact): which pixel each row reads hangs on every rounding being the rule's.
    for (const auto& [name, width, height] :
         {std::tuple{"OnPixelEdges", 256, 256}, std::tuple{"OnPixelEdgesNotAPowerOfTwo", 300, 200}})
    {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        cases.push_back(
            {name, width, height,
             Columns(0, 512,
                     [w, h](int k, Vector2& start, Vector2& step)
                     {
                         start = {static_cast<float>(k % 97 + 10) / w, static_cast<float>(k % 53 + 20) / h};
                         step = {static_cast<float>(64 * (k % 3)) / w, static_cast<float>(128 + 64 * (k % 2)) / h};
                     })});
    }
    // Within a pixel or two of each edge, where truncation towards zero meets the sign.
    cases.push_back({"AroundTheEdges", 256, 128,
                     Columns(0, 512,
                             [](int k, Vector2& start, Vector2& step)
                             {
                                 const float nearEdge[] = {-1.5f, -1.0f, -0.5f, 0.5f, 255.5f, 256.0f, 256.5f, 257.5f};
                                 const float nearTop[] = {-1.5f, -0.5f, 0.5f, 127.5f, 128.5f, 129.5f};
                                 start = {nearEdge[k % 8] / 256.0f, nearTop[(k / 8) % 6] / 128.0f};
                                 step = {(k % 3 == 0 ? 0.0f : 0.5f) / 256.0f, static_cast<float>(k % 5 - 2) / 128.0f};
                             })});
    // Huge, infinite and NaN strip points, mixed with sound ones in the same groups of columns.
    cases.push_back({"NotFinite", 256, 256,
                     Columns(0, 64,
                             [=](int k, Vector2& start, Vector2& step)
                             {
                                 const float odd[] = {inf, -inf, nan, 3e9f, -3e9f, 1e30f, 0.5f, 0.25f};
                                 start = {odd[k % 8], k % 3 == 0 ? 0.5f : odd[(k / 8) % 8]};
                                 step = {k % 5 == 0 ? nan : 0.01f, k % 4 == 0 ? inf : 0.2f};
                             })});
    // Columns inside and outside the picture side by side, so that no group of four or eight is all of a kind.
    cases.push_back({"MixedGroups", 256, 256,
                     Columns(0, 512,
                             [](int k, Vector2& start, Vector2& step)
                             {
                                 const bool inside = (k * 7 % 11) < 6;
                                 start = inside ? Vector2{0.4f, 0.3f} : Vector2{1.2f, -0.1f};
                                 start += Vector2{0.0003f, 0.0002f} * static_cast<float>(k);
                                 step = {0.02f, inside ? 0.4f : 1.4f};
                             })});
    // A sweep of 37 columns from column 500 (wrapping past 511), and one of two turns (the second turn wins).
    cases.push_back(
        {"WrappingSweep", 256, 256, Columns(500, 37, Slanted({0.2f, 0.2f}, {0.001f, 0.002f}, {0.1f, 0.2f}))});
    cases.push_back(
        {"TwoTurns", 256, 256, Columns(100, 1024, Slanted({0.05f, 0.1f}, {0.0008f, 0.0003f}, {0.05f, 0.3f}))});
    // No picture at all: every pixel black.
    cases.push_back({"NoPicture", 0, 0, Columns(0, 512, Slanted({0.2f, 0.3f}, {0.001f, 0.0f}, {0.0f, 0.2f}))});
    return cases;
}

void PrintTo(const PaintCase& paintCase, std::ostream* out)
{
    *out << paintCase.name << " (" << paintCase.columns.size() << " columns on " << paintCase.width << " x "
         << paintCase.height << ")";
}

const char* NameOf(Kernel kernel)
{
    switch (kernel)
    {
    case Kernel::WIDEST:
        return "eight at a time";
    case Kernel::FOUR_WIDE:
        return "four at a time";
    case Kernel::ONE_BY_ONE:
        return "one by one";
    }
    return "?";
}

class BallFullPaintRule : public testing::TestWithParam<PaintCase>
{
};

TEST_P(BallFullPaintRule, EveryKernelPaintsWhatTheRuleGives)
{
    const PaintCase& paintCase = GetParam();
    const Pictures pictures = Distinct(paintCase.width, paintCase.height);
    std::vector<Colour32> expectedBall(static_cast<size_t>(ROW_LENGTH * ROWS), UNPAINTED);
    std::vector<Colour32> expectedFlavour = expectedBall;
    PaintByTheRule(pictures, paintCase.columns, expectedBall, expectedFlavour);

    const std::vector<BallFullPaint::Texel> table =
        BallFullPaint::Layout(pictures.colours, pictures.flavours, pictures.width, pictures.height);
    const BallFullPaint::Source source = BallFullPaint::SourceOf(table, pictures.width, pictures.height);
    for (const Kernel kernel : {Kernel::WIDEST, Kernel::FOUR_WIDE, Kernel::ONE_BY_ONE})
    {
        BallFullPaint paint;
        paint.UseKernel(kernel);
        std::vector<Colour32> ball(expectedBall.size(), UNPAINTED);
        std::vector<Colour32> flavour = ball;
        paint.Paint(source, paintCase.columns, ball.data(), flavour.data());
        for (size_t pixel = 0; pixel < ball.size(); ++pixel)
        {
            ASSERT_EQ(ball[pixel], expectedBall[pixel])
                << NameOf(paint.KernelInUse()) << ", pixel " << pixel % ROW_LENGTH << ", " << pixel / ROW_LENGTH;
            ASSERT_EQ(flavour[pixel], expectedFlavour[pixel]) << NameOf(paint.KernelInUse()) << ", flavour pixel "
                                                              << pixel % ROW_LENGTH << ", " << pixel / ROW_LENGTH;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, BallFullPaintRule, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<PaintCase>& param) { return param.param.name; });

} // namespace
