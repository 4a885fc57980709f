// The ball painter's full paint: every pixel of the swept columns takes the surface texel (colour and flavour) at
// the strip point it maps to, exactly as the per-pixel rule gives it, but several pixels at a time. It knows
// nothing of patches, the ball or the strip: it is handed the strip's cross line for each column.
//
// The level's two pictures are kept as one table of texels, colour and flavour side by side (one fetch brings
// both), each row padded a little past its width so that the rows, which a slanted strip crosses one after
// another, do not all fall on the same cache sets; one black texel at the end stands for strip points off the
// picture.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/Texture.h"

#include <cstdint>
#include <span>
#include <vector>

class BallFullPaint
{
public:
    static constexpr int ROWS = 256;
    static constexpr int ROW_LENGTH = 512;

    struct Texel
    {
        Engine::Colour32 colour;
        Engine::Colour32 flavour;
    };

    // The level's pictures as a texel table (see Layout); `count` = width × height, the pixels of the picture.
    struct Source
    {
        const Texel* texels = nullptr;
        int width = 0;
        int height = 0;
        int stride = 0; // texels from one row of the table to the next
        std::int64_t count = 0;
        // Where the black texel lies.
        std::int64_t Black() const { return static_cast<std::int64_t>(stride) * height; }
    };

    // One texture column: where it lands (0..511) and the strip's cross line that every row of it reads, row y at
    // start + step × (y / 256).
    struct Column
    {
        int x = 0;
        Engine::Vector2 start{0.0f};
        Engine::Vector2 step{0.0f};
    };

    // The texel table of a width × height pair of pictures (pixel (x, y) at x + width × y in both).
    static std::vector<Texel> Layout(const std::vector<Engine::Colour32>& colours,
                                     const std::vector<Engine::Colour32>& flavours, int width, int height);
    static Source SourceOf(const std::vector<Texel>& table, int width, int height);

    // The texel under row v of the column, by the per-pixel rule: picture pixel (int)(s.x × W) + W × (int)(s.y × H)
    // for s = start + step × v, truncating, worked in 64 bits with out-of-range products saturating (see
    // CellIndex), so that a u outside 0..1 runs into the neighbouring row. Off the picture (outside
    // 0..count - 1): the black texel.
    static std::int64_t TexelIndex(const Source& source, const Column& column, float v);

    // Paints rows 0..255 of `columns` into both textures (512 × 256, row y at x + 512 × y). Where two columns land
    // on the same x, the later one wins.
    void Paint(const Source& source, std::span<const Column> columns, Engine::Colour32* ballPixels,
               Engine::Colour32* flavourPixels);

    // Which way Paint goes: the widest the processor offers (eight columns at a time with AVX2, else four with
    // SSE2), four at a time, or one pixel at a time. All give the same pixels; tests hold each to the rule.
    enum class Kernel
    {
        WIDEST,
        FOUR_WIDE,
        ONE_BY_ONE,
    };
    void UseKernel(Kernel kernel) { m_kernel = kernel; }
    // The kernel that Paint runs (FOUR_WIDE falls back to ONE_BY_ONE where there is no SSE2).
    Kernel KernelInUse() const;
    // Whether WIDEST goes eight columns at a time here.
    static bool EightWide();

    // What the kernels work from.
    //
    // How a column works out its texel indices, judged from its first and last rows (down a column the strip
    // point runs linearly, and rounded still monotonically, so those two bound every row's).
    enum Reach : std::uint8_t
    {
        INSIDE,            // every row on the picture: no checks
        OFF_TOP_OR_BOTTOM, // every u on the picture, v within the int range: rows past the top or bottom are black
        BY_RULE,           // anything else (a u off the picture runs into the next row; huge or NaN products)
    };
    // Side-by-side columns of one reach, in whole groups of a kernel's width.
    struct Run
    {
        int first = 0;
        int end = 0;
        Reach reach = BY_RULE;
    };
    // Columns that land side by side in a texture row (a sweep past column 511 starts a new segment at 0).
    struct Segment
    {
        int first = 0;
        int x = 0;
        int length = 0;
    };

private:
    void Prepare(const Source& source, std::span<const Column> columns);

    // An array that starts on a cache line, so that no wide load or store from its start straddles two.
    template <class T>
    class LineAligned
    {
    public:
        void Resize(size_t count)
        {
            m_storage.resize(count + LINE / sizeof(T));
            const auto address = reinterpret_cast<std::uintptr_t>(m_storage.data());
            m_offset = (LINE - address % LINE) % LINE / sizeof(T);
        }
        T* Data() { return m_storage.data() + m_offset; }
        T& operator[](size_t i) { return m_storage[m_offset + i]; }

    private:
        static constexpr size_t LINE = 64;
        std::vector<T> m_storage;
        size_t m_offset = 0;
    };

    // The columns' cross lines again, one array per component, several columns to a load; on pictures whose
    // sides are powers of two, already multiplied by them (see Prepare).
    LineAligned<float> m_startX, m_startY, m_stepX, m_stepY;
    bool m_prescaled = false;
    std::vector<Reach> m_reach;        // per column
    std::vector<Run> m_runs4, m_runs8; // for four and eight columns at a time; the rest by the rule
    std::vector<Segment> m_segments;
    LineAligned<std::int32_t> m_indices; // the current row's texel indices
    Kernel m_kernel = Kernel::WIDEST;
};
