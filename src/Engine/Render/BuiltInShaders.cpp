// The built-in shader set: lit, unlit, their transparent forms, sprite and UI. Every body works unchanged on
// GLSL 330 core and GLSL ES 300: the backend only picks the #version line.
#include "Engine/Render/Shader.h"

namespace Engine::BuiltInShaders
{

namespace
{

// Colours in materials and textures are display colours; lighting adds up light, so it works on linear values.
constexpr const char* COMMON_UNIFORMS = R"(precision highp float;
precision highp int;
uniform mat4 u_objectToWorld;
uniform mat4 u_worldToView;
uniform mat4 u_worldToClip;
uniform mat3 u_normalToWorld;
uniform vec3 u_cameraPosition;
uniform float u_time;
uniform int u_lightCount;
uniform vec3 u_lightDirections[4];
uniform vec3 u_lightColours[4];
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
)";

// The locations are fixed in the text, so vertex data has to be bound to the same numbers, from 0
// for the position to 4 for the colour.
constexpr const char* VERTEX_ATTRIBUTES = R"(layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv0;
layout(location = 3) in vec2 a_uv1;
layout(location = 4) in vec4 a_colour;
)";

// SoftClip leaves values up to 0.8 alone and turns 1.0 into 0.8 + 0.2 * (1 - exp(-1)), about
// 0.926. In Lighting, a gloss of 0.5 gives a shininess of exp2(6.5), about 91; the wrapped diffuse
// is still 0.3 / 1.3, about 0.23, at a right angle to the light and reaches 0 at a facing of -0.3.
// Light directions point from the surface towards the light and are not normalised here, so they
// must come in at unit length. The loop bound of 4 matches the uniform arrays, whatever
// u_lightCount says.
constexpr const char* FRAGMENT_HELPERS = R"(out vec4 o_colour;

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToDisplay(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }
// Rolls light above 0.8 off smoothly towards 1 instead of clipping it, so lit pale colours keep their highlight.
vec3 SoftClip(vec3 c)
{
    vec3 over = max(c - vec3(0.8), vec3(0.0));
    return min(c, vec3(0.8)) + 0.2 * (vec3(1.0) - exp(-over / 0.2));
}

// One soft key light (and up to three more), a sky/ground hemisphere ambient and a slight sheen.
vec3 Lighting(vec3 albedo, vec3 normal, vec3 worldPosition, float gloss, float sheen)
{
    vec3 n = normalize(normal);
    vec3 v = normalize(u_cameraPosition - worldPosition);
    vec3 colour = albedo * mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
    float shininess = exp2(gloss * 9.0 + 2.0);
    for (int i = 0; i < 4; ++i)
    {
        if (i >= u_lightCount)
        {
            break;
        }
        vec3 l = u_lightDirections[i];
        float facing = dot(n, l);
        // Wrapped: the light reaches a little past the terminator, which reads as a soft, rounded shade.
        float diffuse = max((facing + 0.3) / 1.3, 0.0);
        vec3 h = normalize(l + v);
        float highlight = pow(max(dot(n, h), 0.0), shininess) * sheen * smoothstep(-0.1, 0.3, facing);
        colour += u_lightColours[i] * (albedo * diffuse + vec3(highlight));
    }
    // A faint rim of sky light on silhouettes keeps round shapes soft against what is behind them.
    float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 4.0);
    colour += u_ambientSky * rim * 0.12;
    return colour;
}
)";

// Nothing is put between the parts, so each has to end with its own newline.
std::string Join(std::initializer_list<const char*> parts)
{
    std::string text;
    for (const char* part : parts)
    {
        text += part;
    }
    return text;
}

// _MainTex_Tiling is the scale in xy and the offset in zw: a uv of 0.5 with scale 2 and offset
// 0.25 samples at 1.25. The normal is passed on without normalising, since interpolation would
// change its length again; Lighting does it per fragment.
constexpr const char* SURFACE_VERTEX = R"(uniform vec4 _MainTex_Tiling;
out vec3 v_worldPosition;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_colour;

void main()
{
    vec4 world = u_objectToWorld * vec4(a_position, 1.0);
    v_worldPosition = world.xyz;
    v_normal = u_normalToWorld * a_normal;
    v_uv = a_uv0 * _MainTex_Tiling.xy + _MainTex_Tiling.zw;
    v_colour = a_colour;
    gl_Position = u_worldToClip * world;
}
)";

// Texture, tint and vertex colour are multiplied as display colours, and only the rgb is then made
// linear; alpha passes through untouched. The normal is flipped on back faces so that the side
// being seen is the one that is lit. Emission joins before SoftClip, so a strong glow rolls off
// together with the light.
constexpr const char* LIT_FRAGMENT = R"(uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _Emission;
uniform float _Gloss;
uniform float _Sheen;
in vec3 v_worldPosition;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_colour;

void main()
{
    vec4 albedo = texture(_MainTex, v_uv) * _Color * v_colour;
    vec3 normal = gl_FrontFacing ? v_normal : -v_normal;
    vec3 lit = Lighting(ToLinear(albedo.rgb), normal, v_worldPosition, _Gloss, _Sheen);
    o_colour = vec4(ToDisplay(SoftClip(lit + ToLinear(_Emission.rgb))), albedo.a);
}
)";

// There is no trip through linear values: with a white tint and white vertex colours the texture
// comes out unchanged. The inputs it does not use mirror the outputs of SURFACE_VERTEX.
constexpr const char* UNLIT_FRAGMENT = R"(uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec3 v_worldPosition;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_colour;

void main()
{
    o_colour = texture(_MainTex, v_uv) * _Color * v_colour;
}
)";

// The names must match the uniforms in LIT_FRAGMENT letter for letter. The defaults are neutral
// where they can be: a white tint keeps the texture's colours, and a black emission adds nothing.
std::vector<ShaderProperty> LitProperties()
{
    return {
        {.name = "_Color", .type = ShaderPropertyType::Rgba, .defaultValue = Vector4(1.0f)},
        {.name = "_MainTex", .type = ShaderPropertyType::Texture},
        {.name = "_Emission", .type = ShaderPropertyType::Rgba, .defaultValue = Vector4(0.0f, 0.0f, 0.0f, 1.0f)},
        {.name = "_Gloss", .type = ShaderPropertyType::Float, .defaultValue = Vector4(0.5f)},
        {.name = "_Sheen", .type = ShaderPropertyType::Float, .defaultValue = Vector4(0.25f)},
    };
}

// Serves the sprite and UI shaders too, as they share UNLIT_FRAGMENT, which has no emission, gloss
// or sheen.
std::vector<ShaderProperty> UnlitProperties()
{
    return {
        {.name = "_Color", .type = ShaderPropertyType::Rgba, .defaultValue = Vector4(1.0f)},
        {.name = "_MainTex", .type = ShaderPropertyType::Texture},
    };
}

} // namespace

const char* VertexPrelude()
{
    // Built on the first call and then kept, so the returned pointer stays valid after the
    // function returns.
    static const std::string text = Join({COMMON_UNIFORMS, VERTEX_ATTRIBUTES});
    return text.c_str();
}

const char* FragmentPrelude()
{
    // The uniforms come first because the helpers use them, and GLSL wants a name declared before
    // its use.
    static const std::string text = Join({COMMON_UNIFORMS, FRAGMENT_HELPERS});
    return text.c_str();
}

// All the entries share one vertex body and choose between two fragment bodies; the rest is render
// state. The sources are incomplete alone: they use names that only the preludes declare, so the
// matching prelude has to go in front before compiling. Blended entries do not write depth, so one
// does not hide another drawn after it.
std::vector<ShaderSettings> All()
{
    return {
        {.name = "Lit", .vertexSource = SURFACE_VERTEX, .fragmentSource = LIT_FRAGMENT, .properties = LitProperties()},
        {.name = "Unlit",
         .vertexSource = SURFACE_VERTEX,
         .fragmentSource = UNLIT_FRAGMENT,
         .properties = UnlitProperties()},
        {.name = "Transparent/Lit",
         .vertexSource = SURFACE_VERTEX,
         .fragmentSource = LIT_FRAGMENT,
         .properties = LitProperties(),
         .pass = RenderPass::Transparent,
         .blend = BlendMode::Alpha,
         .depthWrite = false},
        {.name = "Transparent/Unlit",
         .vertexSource = SURFACE_VERTEX,
         .fragmentSource = UNLIT_FRAGMENT,
         .properties = UnlitProperties(),
         .pass = RenderPass::Transparent,
         .blend = BlendMode::Alpha,
         .depthWrite = false},
        // Sprites are seen from both sides and sorted with the transparent pass.
        {.name = "Sprite",
         .vertexSource = SURFACE_VERTEX,
         .fragmentSource = UNLIT_FRAGMENT,
         .properties = UnlitProperties(),
         .pass = RenderPass::Transparent,
         .blend = BlendMode::Alpha,
         .cull = CullMode::Off,
         .depthWrite = false},
        // The canvas draw pass and world-space UI: over everything, in the order given.
        {.name = "UI",
         .vertexSource = SURFACE_VERTEX,
         .fragmentSource = UNLIT_FRAGMENT,
         .properties = UnlitProperties(),
         .pass = RenderPass::Transparent,
         .blend = BlendMode::Alpha,
         .cull = CullMode::Off,
         .depthTest = false,
         .depthWrite = false},
    };
}

} // namespace Engine::BuiltInShaders
