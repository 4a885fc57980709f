/*
 * Reduces a flavour texture to one palette index per pixel, matched once at construction, and
 * answers the planner's questions from that table. The planner samples it by UV to predict a
 * ball's shares, and takes border points from it as places where a cut may cross from one flavour
 * to another.
 */
#include "Game/Bot/FlavourMap.h"

#include "Engine/Render/Texture.h"
#include "Game/Flow/GameManager.h"
#include "Game/Scooping/CellIndex.h"

#include <algorithm>

FlavourMap::FlavourMap(int width, int height, const std::vector<Engine::Colour32>& pixels,
                       const std::vector<Engine::Colour>& palette)
    : m_width(width), m_height(height), m_paletteSize(static_cast<int>(palette.size()))
{
    // Unusable input leaves the index table empty, which is what IsEmpty reports and what ColourAt
    // checks before reading.
    if (width <= 0 || height <= 0 || palette.empty() || pixels.size() < static_cast<size_t>(width) * height)
    {
        m_width = 0;
        m_height = 0;
        return;
    }
    m_blackColour = GameManager::BestColourMatch({0.0f, 0.0f, 0.0f, 1.0f}, palette);
    m_indices.resize(static_cast<size_t>(width) * height);
    // A flavour map holds a handful of distinct colours: each is matched once.
    Engine::Colour32 lastPixel{};
    // No index has been matched yet, so the first pixel is matched even if it equals the blank
    // lastPixel.
    int lastIndex = -1;
    for (size_t i = 0; i < m_indices.size(); ++i)
    {
        const Engine::Colour32 pixel = pixels[i];
        // Only a run of equal pixels shares one match; a colour that comes back after another is
        // matched again.
        if (lastIndex < 0 || !(pixel == lastPixel))
        {
            lastPixel = pixel;
            lastIndex = GameManager::BestColourMatch(Engine::ToColour(pixel), palette);
        }
        m_indices[i] = static_cast<std::uint8_t>(lastIndex);
    }
}

FlavourMap::FlavourMap(const Engine::Texture& flavours, const std::vector<Engine::Colour>& palette)
    : FlavourMap(flavours.Width(), flavours.Height(), flavours.GetPixels32(), palette)
{
}

int FlavourMap::ColourAt(Engine::Vector2 uv) const
{
    if (m_indices.empty())
    {
        return 0;
    }
    // Truncation towards zero, as the painter does it: a u a little below 0 still reads column 0, and a u beyond 1
    // runs into the next row.
    const long long i = CellIndex::Truncate(uv.x * static_cast<float>(m_width)) +
                        static_cast<long long>(m_width) * CellIndex::Truncate(uv.y * static_cast<float>(m_height));
    // On a 4 by 4 map, UV (0.5, 1.0) gives 2 + 4 × 4 = 18, past the 16 entries, and so counts as
    // black.
    if (i < 0 || i >= static_cast<long long>(m_indices.size()))
    {
        return m_blackColour;
    }
    return m_indices[static_cast<size_t>(i)];
}

std::vector<Engine::Vector2> FlavourMap::Boundary(int a, int b, int maxPoints) const
{
    std::vector<Engine::Vector2> points;
    if (a == b)
    {
        return points;
    }
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            if (ColourAtPixel(x, y) != a)
            {
                continue;
            }
            // Each neighbour's bounds are tested before it is read, because ColourAtPixel does no
            // check of its own. Diagonal contact does not count.
            const bool touches =
                (x > 0 && ColourAtPixel(x - 1, y) == b) || (x + 1 < m_width && ColourAtPixel(x + 1, y) == b) ||
                (y > 0 && ColourAtPixel(x, y - 1) == b) || (y + 1 < m_height && ColourAtPixel(x, y + 1) == b);
            if (touches)
            {
                points.emplace_back((static_cast<float>(x) + 0.5f) / static_cast<float>(m_width),
                                    (static_cast<float>(y) + 0.5f) / static_cast<float>(m_height));
            }
        }
    }
    if (maxPoints <= 0 || static_cast<int>(points.size()) <= maxPoints)
    {
        return points;
    }
    std::vector<Engine::Vector2> thinned;
    thinned.reserve(static_cast<size_t>(maxPoints));
    // Ten points thinned to four give a step of 2.5 and keep points 0, 2, 5 and 7.
    const double step = static_cast<double>(points.size()) / maxPoints;
    for (int i = 0; i < maxPoints; ++i)
    {
        thinned.push_back(points[static_cast<size_t>(i * step)]);
    }
    return thinned;
}

std::vector<float> FlavourMap::Shares() const
{
    std::vector<float> shares(static_cast<size_t>(m_paletteSize), 0.0f);
    for (const std::uint8_t index : m_indices)
    {
        shares[index] += 1.0f;
    }
    for (float& share : shares)
    {
        // The divisor is at least 1, so an empty map gives zeros instead of dividing by zero.
        share /= static_cast<float>(std::max<size_t>(1, m_indices.size()));
    }
    return shares;
}
