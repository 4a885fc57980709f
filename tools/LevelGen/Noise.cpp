/*
 * Provides gradient noise and the random numbers behind it. The constructor uses Dice to shuffle a
 * table, which Gradient turns into a direction for each grid corner; At blends four corners, and
 * Fractal and Vector build on At. Sampling changes no state, whereas each Dice call advances its
 * own.
 */
#include "Noise.h"

#include <cmath>
#include <numeric>

namespace LevelGen
{

Noise::Noise(std::uint32_t seed)
{
    std::array<std::uint16_t, 256> order{};
    std::iota(order.begin(), order.end(), std::uint16_t{0});
    Dice dice(seed);
    for (int i = 255; i > 0; --i)
    {
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(dice.Below(i + 1))]);
    }
    // Stored twice over, so an entry plus a coordinate up to 255 needs no second wrap.
    for (size_t i = 0; i < 512; ++i)
    {
        m_permutation[i] = order[i & 255];
    }
}

glm::vec2 Noise::Gradient(int x, int y) const
{
    const int hash = m_permutation[static_cast<size_t>((m_permutation[static_cast<size_t>(x & 255)] + y) & 511)];
    const float angle = static_cast<float>(hash) * (6.2831853f / 256.0f);
    return {std::cos(angle), std::sin(angle)};
}

float Noise::At(glm::vec2 p) const
{
    // Floor, not truncation: -0.25 must give cell -1 and fraction 0.75.
    const glm::vec2 cell = glm::floor(p);
    const glm::vec2 f = p - cell;
    const int x = static_cast<int>(cell.x);
    const int y = static_cast<int>(cell.y);
    // Quintic fade: continuous second derivative, so lighting from the noise's slope shows no creases.
    const glm::vec2 u = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
    const float a = glm::dot(Gradient(x, y), f);
    const float b = glm::dot(Gradient(x + 1, y), f - glm::vec2(1.0f, 0.0f));
    const float c = glm::dot(Gradient(x, y + 1), f - glm::vec2(0.0f, 1.0f));
    const float d = glm::dot(Gradient(x + 1, y + 1), f - glm::vec2(1.0f, 1.0f));
    // Unit gradients peak near 0.707, so the factor stretches the result to almost -1 to 1.
    return 1.4f * glm::mix(glm::mix(a, b, u.x), glm::mix(c, d, u.x), u.y);
}

float Noise::Fractal(glm::vec2 p, int octaves) const
{
    float sum = 0.0f;
    float amplitude = 0.5f;
    float norm = 0.0f;
    // Needs at least one octave, or the final division is 0 / 0. Each step doubles the frequency.
    for (int i = 0; i < octaves; ++i)
    {
        sum += amplitude * At(p);
        norm += amplitude;
        amplitude *= 0.5f;
        // Each octave turned a little, so the grid never lines up.
        p = glm::vec2(p.x * 1.6f - p.y * 1.2f, p.x * 1.2f + p.y * 1.6f) + glm::vec2(17.3f, 9.1f);
    }
    return sum / norm;
}

glm::vec2 Noise::Vector(glm::vec2 p, int octaves) const
{
    return {Fractal(p, octaves), Fractal(p + glm::vec2(41.7f, -23.9f), octaves)};
}

std::uint64_t Dice::Next()
{
    // A zero state would stay zero for good.
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    return m_state * 0x2545F4914F6CDD1Dull;
}

float Dice::Range(float low, float high)
{
    // 24 bits fit a float exactly, keeping `unit` below 1.
    const float unit = static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24);
    return low + (high - low) * unit;
}

int Dice::Below(int count)
{
    // `count` must be positive.
    return static_cast<int>(Next() % static_cast<std::uint64_t>(count));
}

} // namespace LevelGen
