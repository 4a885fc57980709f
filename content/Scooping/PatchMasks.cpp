#include "content/Scooping/PatchMasks.h"

#include "Engine/Base/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>

using namespace Engine;

namespace Content::Scooping
{

namespace
{

struct MaskShape
{
    int width;
    int height;
    std::uint32_t seed;
};

// Sizes spread over 60..180 pixels wide, some round and some long, so that the patches the schedule brings in
// differ from one to the next.
constexpr std::array<MaskShape, PATCH_MASK_COUNT> SHAPES{{
    {96, 84, 11u},
    {128, 96, 23u},
    {72, 64, 37u},
    {150, 110, 41u},
    {64, 60, 53u},
    {112, 120, 67u},
    {180, 128, 71u},
    {88, 70, 83u},
    {140, 104, 97u},
    {76, 90, 101u},
    {120, 88, 113u},
}};

// A small deterministic generator: the masks must be the same on every machine and every run.
class Sequence
{
public:
    explicit Sequence(std::uint32_t seed) : m_state(seed * 747796405u + 2891336453u) {}
    float Next() // 0..1
    {
        m_state = m_state * 747796405u + 2891336453u;
        std::uint32_t word = ((m_state >> ((m_state >> 28u) + 4u)) ^ m_state) * 277803737u;
        word = (word >> 22u) ^ word;
        return static_cast<float>(word >> 8) / static_cast<float>(1u << 24);
    }

private:
    std::uint32_t m_state;
};

bool HasInside(const Texture& texture)
{
    return std::any_of(texture.GetPixels32().begin(), texture.GetPixels32().end(),
                       [](const Colour32& pixel) { return pixel.a >= 128; });
}

} // namespace

std::string PatchMaskFileName(int index)
{
    return fmt::format("PatchMask{:02d}.png", index);
}

std::shared_ptr<Texture> MakePatchMask(int index)
{
    const MaskShape shape = SHAPES[static_cast<size_t>(std::clamp(index, 0, PATCH_MASK_COUNT - 1))];
    Sequence random(shape.seed);
    // The outline: an ellipse filling the picture, its radius rippled by a few low harmonics (a blob, not a
    // star), with random phases.
    constexpr int HARMONICS = 4;
    std::array<float, HARMONICS> amplitude{};
    std::array<float, HARMONICS> phase{};
    for (int k = 0; k < HARMONICS; ++k)
    {
        amplitude[static_cast<size_t>(k)] = (0.05f + 0.09f * random.Next()) / static_cast<float>(k + 1);
        phase[static_cast<size_t>(k)] = random.Next() * 2.0f * Maths::PI;
    }
    // The ripples reach out by at most the sum of the amplitudes; the ellipse shrinks by that much, and by a soft
    // edge of a few pixels, so the blob never touches the picture's border.
    float reach = 0.0f;
    for (float a : amplitude)
    {
        reach += a;
    }
    constexpr float SOFT_EDGE = 3.0f; // pixels over which alpha falls from 1 to 0
    const float halfWidth = static_cast<float>(shape.width) * 0.5f;
    const float halfHeight = static_cast<float>(shape.height) * 0.5f;
    const float radiusX = (halfWidth - SOFT_EDGE - 1.0f) / (1.0f + reach);
    const float radiusY = (halfHeight - SOFT_EDGE - 1.0f) / (1.0f + reach);

    auto mask = std::make_shared<Texture>(TextureSettings{.name = fmt::format("PatchMask{:02d}", index),
                                                          .width = shape.width,
                                                          .height = shape.height,
                                                          .filter = TextureFilter::Point,
                                                          .wrap = TextureWrap::Clamp,
                                                          .fill = {255, 255, 255, 0}});
    const std::span<Colour32> pixels = mask->EditPixels32();
    for (int y = 0; y < shape.height; ++y)
    {
        for (int x = 0; x < shape.width; ++x)
        {
            const float dx = (static_cast<float>(x) + 0.5f - halfWidth) / radiusX;
            const float dy = (static_cast<float>(y) + 0.5f - halfHeight) / radiusY;
            const float angle = std::atan2(dy, dx);
            float outline = 1.0f;
            for (int k = 0; k < HARMONICS; ++k)
            {
                outline += amplitude[static_cast<size_t>(k)] *
                           std::cos(static_cast<float>(k + 2) * angle + phase[static_cast<size_t>(k)]);
            }
            // Distance outside the outline, in pixels (roughly: scaled by the smaller radius).
            const float outside = (std::sqrt(dx * dx + dy * dy) - outline) * std::min(radiusX, radiusY);
            const float alpha = std::clamp(0.5f - outside / SOFT_EDGE, 0.0f, 1.0f);
            pixels[static_cast<size_t>(x) + static_cast<size_t>(shape.width) * static_cast<size_t>(y)] = {
                255, 255, 255, static_cast<std::uint8_t>(std::lround(alpha * 255.0f))};
        }
    }
    mask->Apply();
    return mask;
}

std::vector<std::shared_ptr<Texture>> LoadPatchMasks(const std::string& folder)
{
    std::vector<std::shared_ptr<Texture>> masks;
    masks.reserve(PATCH_MASK_COUNT);
    for (int index = 0; index < PATCH_MASK_COUNT; ++index)
    {
        const std::string path = (std::filesystem::path(folder) / PatchMaskFileName(index)).string();
        std::shared_ptr<Texture> mask;
        if (std::filesystem::exists(path))
        {
            mask = Texture::Load(path, {.filter = TextureFilter::Point, .wrap = TextureWrap::Clamp});
        }
        if (!mask || !HasInside(*mask))
        {
            Log::Warning("patch mask {} is missing or has nothing inside; drawn afresh", path);
            mask = MakePatchMask(index);
        }
        masks.push_back(std::move(mask));
    }
    return masks;
}

} // namespace Content::Scooping
