/*
 * Hands out equal-sized blocks from chunks of 256 slots, through a free list whose links lie in
 * the unused slots themselves. Allocate adds a chunk when the list is empty, then takes the head;
 * Free makes the returned block the new head, so the last one freed is the next one reused. Chunks
 * belong to the slab and are released only when it is destroyed at program exit.
 */
#include "Engine/Physics/BodySlab.h"

#include "Engine/Base/Assert.h"

#include <memory>
#include <new>
#include <vector>

namespace Engine::Physics
{

namespace
{
constexpr std::size_t ALIGNMENT = 16;
constexpr std::size_t SLOTS_PER_CHUNK = 256;

struct FreeSlot
{
    FreeSlot* next;
};

struct AlignedDelete
{
    void operator()(std::byte* chunk) const { ::operator delete (chunk, std::align_val_t{ALIGNMENT}); }
};

struct Slab
{
    std::size_t slotSize = 0;
    FreeSlot* free = nullptr;
    std::vector<std::unique_ptr<std::byte, AlignedDelete>> chunks;
};

Slab& TheSlab()
{
    static Slab slab;
    return slab;
}
} // namespace

void* BodySlab::Allocate(std::size_t size)
{
    Slab& slab = TheSlab();
    // Rounds up to a multiple of 16 so that each slot in a chunk stays aligned: 100 becomes 112,
    // and 112 stays 112.
    const std::size_t slotSize = (size + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
    SCOOPS_ASSERT(slab.slotSize == 0 || slab.slotSize == slotSize, "the body slab serves one size of block");
    slab.slotSize = slotSize;
    if (slab.free == nullptr)
    {
        // A new chunk; its slots go on the free list in address order, so that they are handed out in that order.
        auto* chunk = static_cast<std::byte*>(::operator new (slotSize* SLOTS_PER_CHUNK, std::align_val_t{ALIGNMENT}));
        slab.chunks.emplace_back(chunk);
        for (std::size_t i = SLOTS_PER_CHUNK; i-- > 0;)
        {
            auto* slot = reinterpret_cast<FreeSlot*>(chunk + i * slotSize);
            slot->next = slab.free;
            slab.free = slot;
        }
    }
    FreeSlot* slot = slab.free;
    slab.free = slot->next;
    return slot;
}

void BodySlab::Free(void* block)
{
    if (block == nullptr)
    {
        return;
    }
    Slab& slab = TheSlab();
    auto* slot = static_cast<FreeSlot*>(block);
    slot->next = slab.free;
    slab.free = slot;
}

} // namespace Engine::Physics
