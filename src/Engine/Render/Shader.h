// A shader program as source text plus what the renderer needs to use it: the material properties it reads (with
// their defaults), how it blends and culls, and whether it draws in the opaque or the transparent pass. Shaders are
// registered by name; the engine brings a small built-in set and the game adds its own through Register.
//
// Writing one. Give the bodies without a #version line: the backend puts its own first (330 core on the desktop,
// 300 es on phones and browsers) followed by a shared prelude, so the same text runs on both. The prelude declares:
//   vertex stage:   in vec3 a_position; in vec3 a_normal; in vec2 a_uv0; in vec2 a_uv1; in vec4 a_colour;
//                   (a channel the mesh lacks reads normal (0, 1, 0), UVs (0, 0), colour (1, 1, 1, 1))
//   both stages:    uniform mat4 u_objectToWorld, u_worldToView, u_worldToClip; uniform mat3 u_normalToWorld;
//                   uniform vec3 u_cameraPosition; uniform float u_time (scene seconds);
//                   lights: uniform int u_lightCount; uniform vec3 u_lightDirections[4] (towards the light),
//                   u_lightColours[4] (linear, intensity included); uniform vec3 u_ambientSky, u_ambientGround;
//   fragment stage: out vec4 o_colour; vec3 ToLinear(vec3), vec3 ToDisplay(vec3) (gamma 2.2);
//                   vec3 SoftClip(vec3): rolls linear light above 0.8 off towards 1 instead of clipping;
//                   vec3 Lighting(vec3 albedo, vec3 normal, vec3 worldPosition, float gloss, float sheen):
//                   the built-in soft key light, hemisphere ambient and sheen, on a linear albedo.
// Material properties are uniforms of the same name ("_Color", "_MainTex"); a texture property `T` also gets
// `uniform vec4 T_Tiling` (xy scale, zw offset).
#pragma once

#include "Engine/Base/Maths.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

enum class ShaderPropertyType
{
    Float,
    Rgba, // a colour
    Vector,
    Texture,
};

// The built-in textures a texture property falls back to when the material has none.
enum class DefaultTexture
{
    White,
    Black,
    Grey,
};

struct ShaderProperty
{
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 defaultValue{0.0f}; // a float default in x
    DefaultTexture defaultTexture = DefaultTexture::White;
};

enum class RenderPass
{
    Opaque,      // drawn first, nearest first
    Transparent, // drawn after the opaque pass, farthest first
};

enum class BlendMode
{
    Off,
    Alpha,         // straight alpha: source * a + destination * (1 - a)
    Premultiplied, // source + destination * (1 - a)
    Additive,
};

enum class CullMode
{
    Back,
    Front,
    Off,
};

struct ShaderSettings
{
    std::string name;
    std::string vertexSource;
    std::string fragmentSource;
    std::vector<ShaderProperty> properties;
    RenderPass pass = RenderPass::Opaque;
    BlendMode blend = BlendMode::Off;
    CullMode cull = CullMode::Back;
    bool depthTest = true;
    bool depthWrite = true;
};

class Shader
{
public:
    explicit Shader(ShaderSettings settings);

    // Registers a shader under its name, replacing one of that name (materials already made keep the old one).
    static std::shared_ptr<const Shader> Register(ShaderSettings settings);
    // The shader of that name, or none. The built-in ones are there from the start:
    // "Lit", "Unlit", "Transparent/Lit", "Transparent/Unlit", "Sprite" and "UI".
    static std::shared_ptr<const Shader> Find(std::string_view name);
    static std::vector<std::string> Names();

    const std::string& Name() const { return m_settings.name; }
    const ShaderSettings& Settings() const { return m_settings; }
    const ShaderProperty* FindProperty(std::string_view name) const;
    // Unique for the process: backends key their compiled programs on it.
    std::uint64_t Id() const { return m_id; }

    // The text the backend compiles: `versionLine` ("#version 330 core"), the prelude, then the body.
    std::string VertexText(std::string_view versionLine) const;
    std::string FragmentText(std::string_view versionLine) const;

private:
    ShaderSettings m_settings;
    std::uint64_t m_id;
};

namespace BuiltInShaders
{
// The shader sources of the built-in set, registered the first time any shader is looked up.
std::vector<ShaderSettings> All();
const char* VertexPrelude();
const char* FragmentPrelude();
} // namespace BuiltInShaders

} // namespace Engine
