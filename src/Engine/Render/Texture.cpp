/*
 * Holds the pixels as one array of RGBA bytes and converts to and from float colours at the
 * interface. Load passes a file's bytes to LoadFromMemory, which decodes them and turns the rows
 * bottom-up; WritePng turns them back. The pixel setters change only the array, and Apply or
 * Reinitialise then raises the pixel version that tells a backend to upload. SetFilter and SetWrap
 * raise a separate sampler version, so changing them does not count as a pixel change.
 */
#include "Engine/Render/Texture.h"

#include "Engine/Base/Assert.h"
#include "Engine/Base/Log.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Engine
{

namespace
{

std::uint8_t ToByte(float value)
{
    // Rounds instead of truncating: 0.5 gives 127.5 and so 128.
    return static_cast<std::uint8_t>(std::lround(Maths::Clamp01(value) * 255.0f));
}

// Maps any texel index, negative ones included, into 0..size - 1. The size must be at least 1,
// which the constructor and Reinitialise ensure.
int WrapCoordinate(int i, int size, TextureWrap wrap)
{
    switch (wrap)
    {
    case TextureWrap::Repeat:
        // In C++ the remainder of a negative number is negative, hence the added size and second
        // remainder: with size 4, -1 gives 3 and 5 gives 1.
        return ((i % size) + size) % size;
    case TextureWrap::Mirror:
    {
        // One period is the row forwards, then backwards, with the edge texel repeated. With size
        // 4, index 4 gives 7 - 4 = 3, and index -1 becomes 7 and then 0.
        const int period = 2 * size;
        const int m = ((i % period) + period) % period;
        return m < size ? m : period - 1 - m;
    }
    case TextureWrap::Clamp:
        break;
    }
    return std::clamp(i, 0, size - 1);
}

// Builds a texture from decoded rows that run from the top down.
std::shared_ptr<Texture> FromTopDownRows(const unsigned char* data, int width, int height,
                                         const TextureSettings& settings, const std::string& name)
{
    // The decoded picture decides the size, whatever the settings say; filter, wrap and mipmaps
    // are kept.
    TextureSettings made = settings;
    made.width = width;
    made.height = height;
    if (made.name.empty())
    {
        made.name = name;
    }
    auto texture = std::make_shared<Texture>(made);
    std::vector<Colour32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
    {
        // The first source row lands in the last row of the array: with height 3, rows 0, 1, 2 go
        // to 2, 1, 0. The copy relies on Colour32 being exactly four bytes in r, g, b, a order.
        std::memcpy(&pixels[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width)],
                    data + static_cast<size_t>(y) * rowBytes, rowBytes);
    }
    texture->SetPixels32(std::move(pixels));
    return texture;
}

} // namespace

Colour32 ToColour32(const Colour& colour)
{
    return {ToByte(colour.r), ToByte(colour.g), ToByte(colour.b), ToByte(colour.a)};
}

// A byte survives the trip to float and back: 128 becomes about 0.502, which ToColour32 rounds to
// 128 again.
Colour ToColour(Colour32 colour)
{
    constexpr float scale = 1.0f / 255.0f;
    return {colour.r * scale, colour.g * scale, colour.b * scale, colour.a * scale};
}

// The pixel array is sized from m_width and m_height, so those two must stay declared before
// m_pixels in the class.
Texture::Texture(const TextureSettings& settings)
    : m_name(settings.name), m_width(std::max(1, settings.width)), m_height(std::max(1, settings.height)),
      m_mipmaps(settings.mipmaps), m_filter(settings.filter), m_wrap(settings.wrap),
      m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), settings.fill)
{
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, const TextureSettings& settings)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        Log::Error("texture {}: cannot open the file", path);
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Without a name of its own the texture takes the path, so that a decoding error logged by
    // LoadFromMemory still names the file.
    TextureSettings named = settings;
    if (named.name.empty())
    {
        named.name = path;
    }
    return LoadFromMemory(bytes, named);
}

std::shared_ptr<Texture> Texture::Paint(const TextureSettings& settings,
                                        const std::function<Colour(float u, float v)>& shade)
{
    auto texture = std::make_shared<Texture>(settings);
    // Read back from the texture, because the constructor may have raised a size below 1.
    const int width = texture->Width();
    const int height = texture->Height();
    std::vector<Colour> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
    {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        for (int x = 0; x < width; ++x)
        {
            // With width 4, u runs 0.125, 0.375, 0.625, 0.875, so it never reaches 0 or 1.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            pixels[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width)] = shade(u, v);
        }
    }
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

std::shared_ptr<Texture> Texture::LoadFromMemory(std::span<const std::uint8_t> bytes, const TextureSettings& settings)
{
    const std::string name = settings.name.empty() ? std::string("(memory)") : settings.name;
    int width = 0, height = 0, channels = 0;
    // The final 4 asks the decoder for RGBA whatever the file holds, which the row copy depends
    // on. Empty input skips the decoder, so the log line below says "empty" instead of asking it
    // for a reason.
    unsigned char* data = bytes.empty() ? nullptr
                                        : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                                                &height, &channels, 4);
    if (data == nullptr)
    {
        Log::Error("texture {}: not a readable image ({})", name, bytes.empty() ? "empty" : stbi_failure_reason());
        return nullptr;
    }
    auto texture = FromTopDownRows(data, width, height, settings, name);
    // The rows have been copied into the texture by now, so the decoder's buffer can go.
    stbi_image_free(data);
    return texture;
}

bool Texture::WritePng(const std::string& path) const
{
    // PNG rows run from the top down.
    std::vector<Colour32> topDown(m_pixels.size());
    for (int y = 0; y < m_height; ++y)
    {
        std::copy_n(&m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width)], m_width,
                    &topDown[static_cast<size_t>(m_height - 1 - y) * static_cast<size_t>(m_width)]);
    }
    if (stbi_write_png(path.c_str(), m_width, m_height, 4, topDown.data(), m_width * 4) == 0)
    {
        Log::Error("texture {}: cannot write the picture to {}", m_name, path);
        return false;
    }
    return true;
}

Colour Texture::GetPixel(int x, int y) const
{
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    return ToColour(m_pixels[static_cast<size_t>(x) + static_cast<size_t>(m_width) * static_cast<size_t>(y)]);
}

void Texture::SetPixel(int x, int y, const Colour& colour)
{
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    m_pixels[static_cast<size_t>(x) + static_cast<size_t>(m_width) * static_cast<size_t>(y)] = ToColour32(colour);
}

Colour Texture::GetPixelBilinear(float u, float v) const
{
    // Texel centres sit at half-pixel offsets, as the GPU samples them.
    const float fx = u * static_cast<float>(m_width) - 0.5f;
    const float fy = v * static_cast<float>(m_height) - 0.5f;
    // Floor, not a plain cast, which would round towards zero: at u = 0, fx is -0.5, so x0 must be
    // -1 and tx 0.5. Repeat then mixes the last and first texels, and Clamp takes the first one
    // twice.
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0);
    const float ty = fy - static_cast<float>(y0);
    const auto at = [&](int x, int y)
    {
        const int wx = WrapCoordinate(x, m_width, m_wrap);
        const int wy = WrapCoordinate(y, m_height, m_wrap);
        return ToColour(m_pixels[static_cast<size_t>(wx) + static_cast<size_t>(m_width) * static_cast<size_t>(wy)]);
    };
    const Colour bottom = at(x0, y0) * (1.0f - tx) + at(x0 + 1, y0) * tx;
    const Colour top = at(x0, y0 + 1) * (1.0f - tx) + at(x0 + 1, y0 + 1) * tx;
    return bottom * (1.0f - ty) + top * ty;
}

std::vector<Colour> Texture::GetPixels() const
{
    std::vector<Colour> pixels;
    pixels.reserve(m_pixels.size());
    for (const Colour32 pixel : m_pixels)
    {
        pixels.push_back(ToColour(pixel));
    }
    return pixels;
}

void Texture::SetPixels(const std::vector<Colour>& pixels)
{
    SCOOPS_ASSERT(pixels.size() == m_pixels.size(), "SetPixels needs exactly width x height colours");
    std::transform(pixels.begin(), pixels.end(), m_pixels.begin(), ToColour32);
}

void Texture::SetPixels32(std::vector<Colour32> pixels)
{
    SCOOPS_ASSERT(pixels.size() == m_pixels.size(), "SetPixels32 needs exactly width x height colours");
    // Replaces the whole array, so a span taken earlier from EditPixels32 must not be used
    // afterwards.
    m_pixels = std::move(pixels);
}

void Texture::Fill(const Colour& colour)
{
    std::fill(m_pixels.begin(), m_pixels.end(), ToColour32(colour));
}

void Texture::Reinitialise(int width, int height, Colour32 fill)
{
    m_width = std::max(1, width);
    m_height = std::max(1, height);
    m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), fill);
    // Counts as applied already, so the fill is uploaded without a call to Apply. Spans from
    // EditPixels32 are no longer valid here either.
    ++m_pixelVersion;
}

void Texture::Apply()
{
    ++m_pixelVersion;
}

void Texture::SetFilter(TextureFilter filter)
{
    // Setting the same filter again leaves the version alone, so a backend sees no sampler change.
    if (filter != m_filter)
    {
        m_filter = filter;
        ++m_samplerVersion;
    }
}

void Texture::SetWrap(TextureWrap wrap)
{
    if (wrap != m_wrap)
    {
        m_wrap = wrap;
        ++m_samplerVersion;
    }
}

} // namespace Engine
