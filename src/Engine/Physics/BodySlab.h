// Storage for the Bullet side of rigid bodies, handed out from large blocks in the order bodies are made. Bullet
// walks all its bodies several times a substep; a body made among an object's other parts lies pages away from the
// next one, and with thousands of them the walk spends its time fetching memory. Here neighbours in creation order
// are neighbours in memory, as in a plain Bullet program. Only the physics layer's sources include this header;
// main thread only, like the rest of the world.
#pragma once

#include <cstddef>

namespace Engine::Physics
{

class BodySlab
{
public:
    // A block of `size` bytes aligned to 16 (every request must be of the same size).
    static void* Allocate(std::size_t size);
    static void Free(void* block);
};

} // namespace Engine::Physics
