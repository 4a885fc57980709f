// The scene's named layers: 32 numbered layers, some of them named, the way a project's settings list them. A scene
// object carries a layer number (SceneObject::Layer()); the physics world's collision matrix and ray-cast masks work
// on these numbers, and code finds the numbers by name. An object on a number outside 0..31 is on no layer: nothing
// collides with it and no ray finds it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine::Physics
{

// One bit per layer: bit n set means layer n is included.
using LayerMask = std::uint32_t;

class Layers
{
public:
    static constexpr int COUNT = 32;
    static constexpr int DEFAULT = 0;
    // Ray casts leave this layer out unless their mask names it.
    static constexpr int IGNORE_RAYCAST = 2;
    static constexpr LayerMask ALL = 0xFFFFFFFFu;
    static constexpr LayerMask NONE = 0u;
    // The mask a ray cast uses when it is given none: every layer but "Ignore Raycast".
    static constexpr LayerMask DEFAULT_RAYCAST = ALL & ~(LayerMask{1} << IGNORE_RAYCAST);

    // The number of the layer with this name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    // The name of a layer; empty for an unnamed layer or a number outside 0..31.
    static const std::string& LayerToName(int layer);
    // Names a layer (an empty name unnames it). A number outside 0..31, or a name another layer already has, is a
    // programmer error.
    static void SetName(int layer, std::string name);
    // Back to the built-in table (tests use it after renaming layers).
    static void ResetToDefaults();

    // The mask of one layer (none for a number outside 0..31), and of named layers (unknown names add nothing).
    static LayerMask MaskOf(int layer);
    static LayerMask MaskOf(std::initializer_list<std::string_view> names);
    // Every layer except the named ones.
    static LayerMask AllExcept(std::initializer_list<std::string_view> names) { return ALL & ~MaskOf(names); }
};

} // namespace Engine::Physics
