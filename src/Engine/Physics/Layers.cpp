/*
 * Keeps one process-wide table of 32 layer names and turns names into numbers and numbers into bit
 * masks. Bad input falls through quietly: an unknown name becomes -1, and -1 becomes an empty
 * mask. Only SetName asserts.
 */
#include "Engine/Physics/Layers.h"

#include "Engine/Base/Assert.h"

#include <array>

namespace Engine::Physics
{

namespace
{
using NameTable = std::array<std::string, Layers::COUNT>;

// The built-in layers and the ones this project's content relies on: "Sprinkle" holds landed toppings pieces,
// "JudgeTriggers" the trigger volumes that rays must not stop at, and "KillFluidParticles" the colliders where
// sauce and pieces disappear.
NameTable DefaultNames()
{
    NameTable names;
    names[Layers::DEFAULT] = "Default";
    names[Layers::IGNORE_RAYCAST] = "Ignore Raycast";
    names[3] = "Sprinkle";
    names[4] = "JudgeTriggers";
    names[5] = "KillFluidParticles";
    return names;
}

// Built on the first call, so other static initialisers can already use it.
NameTable& Names()
{
    static NameTable names = DefaultNames();
    return names;
}

// LayerToName returns a reference, so the empty answer needs a string that outlives the call.
const std::string& NoName()
{
    static const std::string empty;
    return empty;
}
} // namespace

int Layers::NameToLayer(std::string_view name)
{
    // Unnamed layers hold empty strings; without this check an empty name would find the first of
    // them.
    if (name.empty())
    {
        return -1;
    }
    const NameTable& names = Names();
    for (int layer = 0; layer < COUNT; ++layer)
    {
        if (names[static_cast<size_t>(layer)] == name)
        {
            return layer;
        }
    }
    return -1;
}

const std::string& Layers::LayerToName(int layer)
{
    if (layer < 0 || layer >= COUNT)
    {
        return NoName();
    }
    return Names()[static_cast<size_t>(layer)];
}

void Layers::SetName(int layer, std::string name)
{
    SCOOPS_ASSERT(layer >= 0 && layer < COUNT, "a layer number lies in 0..31");
    // An empty name gives -1 here, so several layers can be unnamed, and giving a layer its own
    // name again passes too.
    const int existing = NameToLayer(name);
    SCOOPS_ASSERT(existing < 0 || existing == layer, "a layer name names one layer");
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

void Layers::ResetToDefaults()
{
    Names() = DefaultNames();
}

LayerMask Layers::MaskOf(int layer)
{
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined. Layer 5 gives
    // 32.
    if (layer < 0 || layer >= COUNT)
    {
        return NONE;
    }
    return LayerMask{1} << static_cast<unsigned>(layer);
}

LayerMask Layers::MaskOf(std::initializer_list<std::string_view> names)
{
    LayerMask mask = NONE;
    for (std::string_view name : names)
    {
        // "Sprinkle" and "JudgeTriggers" on layers 3 and 4 give 8 | 16 = 24.
        mask |= MaskOf(NameToLayer(name));
    }
    return mask;
}

} // namespace Engine::Physics
