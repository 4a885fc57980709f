// Sections:
//   Rule     the texel table and the per-pixel rule; how far each column can go without it
//   Kernels  the whole paint eight columns at a time (AVX2), four (SSE2) or one
//   Paint    getting the columns ready and choosing a kernel
//
// Each kernel paints a row in two passes: first every column's texel index, then the texels. Worked out together,
// every fetch would wait on the arithmetic of its own index; apart, the fetches run back to back from a small
// array. Every kernel does the same float operations in the same order as the rule (no fused multiply-adds, which
// round once where the rule rounds twice), so all give the same pixels.
#include "Game/Scooping/BallFullPaint.h"

#include "Game/Scooping/CellIndex.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

// x86-64 always has SSE2; AVX2 is used where the processor has it. Elsewhere the paint goes one pixel at a time.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SCOOPS_PAINT_X86 1
#include <immintrin.h>
#define SCOOPS_AVX2 __attribute__((target("avx2")))
#endif

using namespace Engine;

namespace
{
constexpr float ROW_STEP = 1.0f / static_cast<float>(BallFullPaint::ROWS);
// Texels of padding after each row of the table: 128 bytes, so that the rows of a 512-wide picture, 4 KiB apart
// without it, do not all fall on the same cache sets.
constexpr int ROW_PADDING = 16;
// The largest stride and height whose indices the kernels pack into 16-bit halves.
constexpr int PACKED_SIDE = 32767;

int StrideOf(int width)
{
    return width > 0 ? width + ROW_PADDING : 0;
}

BallFullPaint::Reach ReachOf(const BallFullPaint::Source& source, const BallFullPaint::Column& column)
{
    const float fw = static_cast<float>(source.width);
    const float fh = static_cast<float>(source.height);
    const Vector2 first = column.start + column.step * 0.0f;
    const Vector2 last = column.start + column.step * (static_cast<float>(BallFullPaint::ROWS - 1) * ROW_STEP);
    const float x0 = first.x * fw, x1 = last.x * fw, y0 = first.y * fh, y1 = last.y * fh;
    // Truncation gives 0..W - 1 exactly for the products in (-1, W). NaN fails every comparison.
    const bool uInside = x0 > -1.0f && x1 > -1.0f && x0 < fw && x1 < fw;
    const bool vInside = y0 > -1.0f && y1 > -1.0f && y0 < fh && y1 < fh;
    constexpr float PLAIN = 1073741824.0f; // 2^30: the cast is plain
    const bool vPlain = std::fabs(y0) < PLAIN && std::fabs(y1) < PLAIN;
    const bool packs = source.stride <= PACKED_SIDE && source.height <= PACKED_SIDE;
    if (uInside && vInside && packs)
    {
        return BallFullPaint::INSIDE;
    }
    return uInside && vPlain ? BallFullPaint::OFF_TOP_OR_BOTTOM : BallFullPaint::BY_RULE;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Rule

std::vector<BallFullPaint::Texel> BallFullPaint::Layout(const std::vector<Colour32>& colours,
                                                        const std::vector<Colour32>& flavours, int width, int height)
{
    const int stride = StrideOf(width);
    const Texel black{{0, 0, 0, 255}, {0, 0, 0, 255}};
    std::vector<Texel> table(static_cast<size_t>(stride) * static_cast<size_t>(std::max(height, 0)) + 1, black);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const size_t from = static_cast<size_t>(x) + static_cast<size_t>(width) * static_cast<size_t>(y);
            table[static_cast<size_t>(x) + static_cast<size_t>(stride) * static_cast<size_t>(y)] = {colours[from],
                                                                                                    flavours[from]};
        }
    }
    return table;
}

BallFullPaint::Source BallFullPaint::SourceOf(const std::vector<Texel>& table, int width, int height)
{
    return {.texels = table.data(),
            .width = width,
            .height = height,
            .stride = StrideOf(width),
            .count = static_cast<std::int64_t>(width) * height};
}

std::int64_t BallFullPaint::TexelIndex(const Source& source, const Column& column, float v)
{
    const Vector2 s = column.start + column.step * v;
    const int ix = CellIndex::Truncate(s.x * static_cast<float>(source.width));
    const int iy = CellIndex::Truncate(s.y * static_cast<float>(source.height));
    if (ix >= 0 && ix < source.width && iy >= 0 && iy < source.height)
    {
        return ix + static_cast<std::int64_t>(source.stride) * iy;
    }
    const std::int64_t i = ix + static_cast<std::int64_t>(source.width) * iy;
    if (i < 0 || i >= source.count)
    {
        return source.Black();
    }
    // The picture pixel i, wherever its u lay: its row and column in the picture, then in the table.
    return i % source.width + static_cast<std::int64_t>(source.stride) * (i / source.width);
}

// ---------------------------------------------------------------------------------------------------------------
// Kernels

namespace
{
// What a kernel works from.
struct Job
{
    BallFullPaint::Source source;
    std::span<const BallFullPaint::Column> columns;
    // The columns' cross lines as arrays (multiplied by the picture's sides for the PRESCALED kernels).
    const float* startX = nullptr;
    const float* startY = nullptr;
    const float* stepX = nullptr;
    const float* stepY = nullptr;
    std::span<const BallFullPaint::Run> runs; // for the kernel's width
    std::span<const BallFullPaint::Segment> segments;
    std::int32_t* indices = nullptr;
    Colour32* ball = nullptr;
    Colour32* flavour = nullptr;

    Colour32* BallRow(int y) const { return ball + static_cast<size_t>(BallFullPaint::ROW_LENGTH) * y; }
    Colour32* FlavourRow(int y) const { return flavour + static_cast<size_t>(BallFullPaint::ROW_LENGTH) * y; }
};

void IndicesByRule(const Job& job, float v, int first, int end)
{
    for (int k = first; k < end; ++k)
    {
        job.indices[k] =
            static_cast<std::int32_t>(BallFullPaint::TexelIndex(job.source, job.columns[static_cast<size_t>(k)], v));
    }
}

void TexelsByRule(const Job& job, const std::int32_t* indices, int count, Colour32* ball, Colour32* flavour)
{
    for (int j = 0; j < count; ++j)
    {
        const BallFullPaint::Texel& texel = job.source.texels[indices[j]];
        ball[j] = texel.colour;
        flavour[j] = texel.flavour;
    }
}

void PaintByRule(const Job& job)
{
    for (int y = 0; y < BallFullPaint::ROWS; ++y)
    {
        IndicesByRule(job, static_cast<float>(y) * ROW_STEP, 0, static_cast<int>(job.columns.size()));
        for (const BallFullPaint::Segment& segment : job.segments)
        {
            TexelsByRule(job, job.indices + segment.first, segment.length, job.BallRow(y) + segment.x,
                         job.FlavourRow(y) + segment.x);
        }
    }
}

#if defined(SCOOPS_PAINT_X86)
// Four texels into four side-by-side pixels of both textures. Two indices to a load; each texel (colour and
// flavour) is one 8-byte load into half a register, and one shuffle of two registers gathers the four colours,
// another the four flavours.
inline void FourTexels(const BallFullPaint::Texel* texels, const std::int32_t* indices, Colour32* ball,
                       Colour32* flavour)
{
    const auto* t = reinterpret_cast<const double*>(texels);
    std::uint64_t i01 = 0, i23 = 0;
    std::memcpy(&i01, indices, sizeof(i01));
    std::memcpy(&i23, indices + 2, sizeof(i23));
    const __m128 a = _mm_castpd_ps(_mm_loadh_pd(_mm_load_sd(t + (i01 & 0xFFFFFFFFu)), t + (i01 >> 32))); // c0 f0 c1 f1
    const __m128 b = _mm_castpd_ps(_mm_loadh_pd(_mm_load_sd(t + (i23 & 0xFFFFFFFFu)), t + (i23 >> 32))); // c2 f2 c3 f3
    _mm_storeu_ps(reinterpret_cast<float*>(ball), _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_ps(reinterpret_cast<float*>(flavour), _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

// Row v's indices of a run of the SSE2 kernel, four columns at a time.
template <bool PRESCALED, bool INSIDE>
void IndicesSse2(const Job& job, const BallFullPaint::Run& run, float v)
{
    // Locals: the index stores may alias anything, the job included, and would have it read again.
    const float* startX = job.startX;
    const float* startY = job.startY;
    const float* stepX = job.stepX;
    const float* stepY = job.stepY;
    std::int32_t* indices = job.indices;
    const int first = run.first;
    const int end = run.end;
    const __m128 lanesV = _mm_set1_ps(v);
    const __m128 fw = _mm_set1_ps(static_cast<float>(job.source.width));
    const __m128 fh = _mm_set1_ps(static_cast<float>(job.source.height));
    // (ix, iy) in 16-bit halves, times (1, stride) in one multiply-add.
    const __m128i packedStride = _mm_set1_epi32(1 | (job.source.stride << 16));
    const __m128i stride = _mm_set1_epi32(job.source.stride);
    const __m128i height = _mm_set1_epi32(job.source.height);
    const __m128i black = _mm_set1_epi32(static_cast<int>(job.source.Black()));
    const __m128i minusOne = _mm_set1_epi32(-1);
    for (int k = first; k < end; k += 4)
    {
        __m128 px = _mm_add_ps(_mm_loadu_ps(startX + k), _mm_mul_ps(_mm_loadu_ps(stepX + k), lanesV));
        __m128 py = _mm_add_ps(_mm_loadu_ps(startY + k), _mm_mul_ps(_mm_loadu_ps(stepY + k), lanesV));
        if constexpr (!PRESCALED)
        {
            px = _mm_mul_ps(px, fw);
            py = _mm_mul_ps(py, fh);
        }
        const __m128i ix = _mm_cvttps_epi32(px);
        const __m128i iy = _mm_cvttps_epi32(py);
        __m128i index;
        if constexpr (INSIDE)
        {
            index = _mm_madd_epi16(_mm_or_si128(ix, _mm_slli_epi32(iy, 16)), packedStride);
        }
        else
        {
            // stride × iy, the low 32 bits of each lane (two lanes per multiply): exact wherever iy is on the
            // picture, and the other lanes are black anyway.
            const __m128i even = _mm_mul_epu32(iy, stride);
            const __m128i odd = _mm_mul_epu32(_mm_srli_si128(iy, 4), stride);
            const __m128i product = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                                       _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
            const __m128i onPicture = _mm_and_si128(_mm_cmpgt_epi32(iy, minusOne), _mm_cmplt_epi32(iy, height));
            index =
                _mm_or_si128(_mm_and_si128(onPicture, _mm_add_epi32(ix, product)), _mm_andnot_si128(onPicture, black));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(indices + k), index);
    }
}

template <bool PRESCALED>
void PaintSse2(const Job& job)
{
    const BallFullPaint::Texel* texels = job.source.texels;
    const int count = static_cast<int>(job.columns.size());
    for (int y = 0; y < BallFullPaint::ROWS; ++y)
    {
        const float v = static_cast<float>(y) * ROW_STEP;
        for (const BallFullPaint::Run& run : job.runs)
        {
            switch (run.reach)
            {
            case BallFullPaint::INSIDE:
                IndicesSse2<PRESCALED, true>(job, run, v);
                break;
            case BallFullPaint::OFF_TOP_OR_BOTTOM:
                IndicesSse2<PRESCALED, false>(job, run, v);
                break;
            case BallFullPaint::BY_RULE:
                IndicesByRule(job, v, run.first, run.end);
                break;
            }
        }
        IndicesByRule(job, v, count / 4 * 4, count);
        for (const BallFullPaint::Segment& segment : job.segments)
        {
            const std::int32_t* indices = job.indices + segment.first;
            Colour32* ball = job.BallRow(y) + segment.x;
            Colour32* flavour = job.FlavourRow(y) + segment.x;
            int j = 0;
            for (; j + 4 <= segment.length; j += 4)
            {
                FourTexels(texels, indices + j, ball + j, flavour + j);
            }
            TexelsByRule(job, indices + j, segment.length - j, ball + j, flavour + j);
        }
    }
}

// The same eight columns at a time.
template <bool PRESCALED, bool INSIDE>
SCOOPS_AVX2 void IndicesAvx2(const Job& job, const BallFullPaint::Run& run, float v)
{
    // Locals: the index stores may alias anything, the job included, and would have it read again.
    const float* startX = job.startX;
    const float* startY = job.startY;
    const float* stepX = job.stepX;
    const float* stepY = job.stepY;
    std::int32_t* indices = job.indices;
    const int first = run.first;
    const int end = run.end;
    const __m256 lanesV = _mm256_set1_ps(v);
    const __m256 fw = _mm256_set1_ps(static_cast<float>(job.source.width));
    const __m256 fh = _mm256_set1_ps(static_cast<float>(job.source.height));
    const __m256i packedStride = _mm256_set1_epi32(1 | (job.source.stride << 16));
    const __m256i stride = _mm256_set1_epi32(job.source.stride);
    const __m256i height = _mm256_set1_epi32(job.source.height);
    const __m256i black = _mm256_set1_epi32(static_cast<int>(job.source.Black()));
    const __m256i minusOne = _mm256_set1_epi32(-1);
#pragma GCC unroll 2
    for (int k = first; k < end; k += 8)
    {
        __m256 px = _mm256_add_ps(_mm256_loadu_ps(startX + k), _mm256_mul_ps(_mm256_loadu_ps(stepX + k), lanesV));
        __m256 py = _mm256_add_ps(_mm256_loadu_ps(startY + k), _mm256_mul_ps(_mm256_loadu_ps(stepY + k), lanesV));
        if constexpr (!PRESCALED)
        {
            px = _mm256_mul_ps(px, fw);
            py = _mm256_mul_ps(py, fh);
        }
        const __m256i ix = _mm256_cvttps_epi32(px);
        const __m256i iy = _mm256_cvttps_epi32(py);
        __m256i index;
        if constexpr (INSIDE)
        {
            index = _mm256_madd_epi16(_mm256_or_si256(ix, _mm256_slli_epi32(iy, 16)), packedStride);
        }
        else
        {
            const __m256i onPicture =
                _mm256_and_si256(_mm256_cmpgt_epi32(iy, minusOne), _mm256_cmpgt_epi32(height, iy));
            index = _mm256_blendv_epi8(black, _mm256_add_epi32(ix, _mm256_mullo_epi32(iy, stride)), onPicture);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(indices + k), index);
    }
}

// Eight texels into eight side-by-side pixels of both textures, one 32-byte store each.
SCOOPS_AVX2 inline void EightTexels(const BallFullPaint::Texel* texels, const std::int32_t* indices, Colour32* ball,
                                    Colour32* flavour)
{
    const auto* t = reinterpret_cast<const double*>(texels);
    std::uint64_t i01 = 0, i23 = 0, i45 = 0, i67 = 0;
    std::memcpy(&i01, indices, sizeof(i01));
    std::memcpy(&i23, indices + 2, sizeof(i23));
    std::memcpy(&i45, indices + 4, sizeof(i45));
    std::memcpy(&i67, indices + 6, sizeof(i67));
    const __m128d t01 = _mm_loadh_pd(_mm_load_sd(t + (i01 & 0xFFFFFFFFu)), t + (i01 >> 32));
    const __m128d t23 = _mm_loadh_pd(_mm_load_sd(t + (i23 & 0xFFFFFFFFu)), t + (i23 >> 32));
    const __m128d t45 = _mm_loadh_pd(_mm_load_sd(t + (i45 & 0xFFFFFFFFu)), t + (i45 >> 32));
    const __m128d t67 = _mm_loadh_pd(_mm_load_sd(t + (i67 & 0xFFFFFFFFu)), t + (i67 >> 32));
    // c0 f0 c1 f1 | c4 f4 c5 f5 and c2 f2 c3 f3 | c6 f6 c7 f7
    const __m256 a = _mm256_castpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(t01), t45, 1));
    const __m256 b = _mm256_castpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(t23), t67, 1));
    _mm256_storeu_ps(reinterpret_cast<float*>(ball), _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm256_storeu_ps(reinterpret_cast<float*>(flavour), _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

template <bool PRESCALED>
SCOOPS_AVX2 void PaintAvx2(const Job& job)
{
    const BallFullPaint::Texel* texels = job.source.texels;
    const int count = static_cast<int>(job.columns.size());
    for (int y = 0; y < BallFullPaint::ROWS; ++y)
    {
        const float v = static_cast<float>(y) * ROW_STEP;
        for (const BallFullPaint::Run& run : job.runs)
        {
            switch (run.reach)
            {
            case BallFullPaint::INSIDE:
                IndicesAvx2<PRESCALED, true>(job, run, v);
                break;
            case BallFullPaint::OFF_TOP_OR_BOTTOM:
                IndicesAvx2<PRESCALED, false>(job, run, v);
                break;
            case BallFullPaint::BY_RULE:
                IndicesByRule(job, v, run.first, run.end);
                break;
            }
        }
        IndicesByRule(job, v, count / 8 * 8, count);
        for (const BallFullPaint::Segment& segment : job.segments)
        {
            const std::int32_t* indices = job.indices + segment.first;
            Colour32* ball = job.BallRow(y) + segment.x;
            Colour32* flavour = job.FlavourRow(y) + segment.x;
            int j = 0;
            // Four at a time up to where the 32-byte stores start on 32-byte boundaries (of the visible
            // texture, and of the flavour texture too when both arrays are placed alike, as they are): a store
            // across two cache lines costs two.
            if (reinterpret_cast<std::uintptr_t>(ball) % 32 == 16 && segment.length >= 4)
            {
                FourTexels(texels, indices, ball, flavour);
                j = 4;
            }
#pragma GCC unroll 2
            for (; j + 8 <= segment.length; j += 8)
            {
                EightTexels(texels, indices + j, ball + j, flavour + j);
            }
            for (; j + 4 <= segment.length; j += 4)
            {
                FourTexels(texels, indices + j, ball + j, flavour + j);
            }
            TexelsByRule(job, indices + j, segment.length - j, ball + j, flavour + j);
        }
    }
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}
#endif
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Paint

void BallFullPaint::Prepare(const Source& source, std::span<const Column> columns)
{
    const size_t count = columns.size();
    for (LineAligned<float>* lane : {&m_startX, &m_startY, &m_stepX, &m_stepY})
    {
        lane->Resize(count);
    }
    m_indices.Resize(count);
    m_reach.resize(count);
    // On a picture whose sides are powers of two, multiplying by a side is exact and commutes with every rounding
    // of the sum before it (short of overflow, which the kernels' columns never come near), so the lanes can hold
    // start × W and step × W: the very same products, without the last two multiplies.
    const auto powerOfTwo = [](int side) { return side > 0 && (side & (side - 1)) == 0; };
    m_prescaled = powerOfTwo(source.width) && powerOfTwo(source.height);
    const float scaleX = m_prescaled ? static_cast<float>(source.width) : 1.0f;
    const float scaleY = m_prescaled ? static_cast<float>(source.height) : 1.0f;
    for (size_t k = 0; k < count; ++k)
    {
        const Column& column = columns[k];
        m_startX[k] = column.start.x * scaleX;
        m_startY[k] = column.start.y * scaleY;
        m_stepX[k] = column.step.x * scaleX;
        m_stepY[k] = column.step.y * scaleY;
        m_reach[k] = ReachOf(source, column);
    }
    // Runs of groups that share a reach (a group takes the widest of its columns').
    const auto runsOf = [this, count](std::vector<Run>& runs, size_t width)
    {
        runs.clear();
        for (size_t first = 0; first + width <= count; first += width)
        {
            const auto from = m_reach.begin() + static_cast<std::ptrdiff_t>(first);
            const Reach reach = *std::max_element(from, from + static_cast<std::ptrdiff_t>(width));
            if (!runs.empty() && runs.back().reach == reach)
            {
                runs.back().end += static_cast<int>(width);
            }
            else
            {
                runs.push_back(
                    {.first = static_cast<int>(first), .end = static_cast<int>(first + width), .reach = reach});
            }
        }
    };
    runsOf(m_runs4, 4);
    runsOf(m_runs8, 8);

    m_segments.clear();
    for (int k = 0; k < static_cast<int>(count);)
    {
        const int x = columns[static_cast<size_t>(k)].x;
        int length = 1;
        while (k + length < static_cast<int>(count) && columns[static_cast<size_t>(k + length)].x == x + length)
        {
            ++length;
        }
        m_segments.push_back({.first = k, .x = x, .length = length});
        k += length;
    }
}

void BallFullPaint::Paint(const Source& source, std::span<const Column> columns, Colour32* ballPixels,
                          Colour32* flavourPixels)
{
    if (columns.empty())
    {
        return;
    }
    if (source.Black() > INT_MAX)
    {
        // A table this large does not fit an int's indices (nor, at 8 bytes a texel, most memories): pixel by
        // pixel, then.
        for (int y = 0; y < ROWS; ++y)
        {
            for (const Column& column : columns)
            {
                const Texel& texel = source.texels[TexelIndex(source, column, static_cast<float>(y) * ROW_STEP)];
                const size_t pixel = static_cast<size_t>(column.x) + static_cast<size_t>(ROW_LENGTH) * y;
                ballPixels[pixel] = texel.colour;
                flavourPixels[pixel] = texel.flavour;
            }
        }
        return;
    }
    Prepare(source, columns);
    Job job{.source = source,
            .columns = columns,
            .startX = m_startX.Data(),
            .startY = m_startY.Data(),
            .stepX = m_stepX.Data(),
            .stepY = m_stepY.Data(),
            .runs = {},
            .segments = m_segments,
            .indices = m_indices.Data(),
            .ball = ballPixels,
            .flavour = flavourPixels};
    switch (KernelInUse())
    {
#if defined(SCOOPS_PAINT_X86)
    case Kernel::WIDEST:
        job.runs = m_runs8;
        m_prescaled ? PaintAvx2<true>(job) : PaintAvx2<false>(job);
        break;
    case Kernel::FOUR_WIDE:
        job.runs = m_runs4;
        m_prescaled ? PaintSse2<true>(job) : PaintSse2<false>(job);
        break;
#endif
    default:
        PaintByRule(job);
        break;
    }
}

bool BallFullPaint::EightWide()
{
#if defined(SCOOPS_PAINT_X86)
    return HasAvx2();
#else
    return false;
#endif
}

BallFullPaint::Kernel BallFullPaint::KernelInUse() const
{
#if defined(SCOOPS_PAINT_X86)
    if (m_kernel == Kernel::WIDEST)
    {
        return EightWide() ? Kernel::WIDEST : Kernel::FOUR_WIDE;
    }
    return m_kernel;
#else
    return Kernel::ONE_BY_ONE;
#endif
}
