// Seeded gradient noise and the few things built on it that the painters need: fractal sums, warped coordinates
// and a small random generator. Everything is deterministic, so regenerating the levels gives the same files.
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstdint>

namespace LevelGen
{

class Noise
{
public:
    explicit Noise(std::uint32_t seed);

    // Smooth gradient noise, about -1..1, one feature per unit.
    float At(glm::vec2 p) const;
    // Octaves of At with halving amplitude and doubling frequency, about -1..1.
    float Fractal(glm::vec2 p, int octaves) const;
    // Two independent noises, for warping coordinates.
    glm::vec2 Vector(glm::vec2 p, int octaves) const;

private:
    glm::vec2 Gradient(int x, int y) const;
    std::array<std::uint16_t, 512> m_permutation{};
};

// A small, fast, seedable generator (xorshift-multiply) for placing speckles and sprinkles.
class Dice
{
public:
    explicit Dice(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t Next();
    // Uniform in [low, high).
    float Range(float low, float high);
    int Below(int count);

private:
    std::uint64_t m_state;
};

} // namespace LevelGen
