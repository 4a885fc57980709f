#include "Game/Scooping/ScoopingShaders.h"

#include "Engine/Render/Shader.h"

#include <memory>
#include <string>

using namespace Engine;

namespace
{

// Local depth below the flat surface travels with each vertex: the surface is pressed down in its own space.
constexpr const char* SURFACE_VERTEX = R"(out vec3 v_worldPosition;
out vec3 v_normal;
out vec2 v_uv;
out float v_depth;

void main()
{
    vec4 world = u_objectToWorld * vec4(a_position, 1.0);
    v_worldPosition = world.xyz;
    v_normal = u_normalToWorld * a_normal;
    v_uv = a_uv0;
    v_depth = max(-a_position.y, 0.0);
    gl_Position = u_worldToClip * world;
}
)";

constexpr const char* SURFACE_FRAGMENT = R"(uniform sampler2D _MainTex;
uniform sampler2D _MainTex2;
uniform vec4 _MainTex_Tiling;
uniform vec4 _MainTex2_Tiling;
uniform vec4 _Color;
uniform float _CutDepth;
uniform float _Gloss;
uniform float _Sheen;
in vec3 v_worldPosition;
in vec3 v_normal;
in vec2 v_uv;
in float v_depth;

void main()
{
    vec3 top = texture(_MainTex2, v_uv * _MainTex2_Tiling.xy + _MainTex2_Tiling.zw).rgb;
    vec3 beneath = texture(_MainTex, v_uv * _MainTex_Tiling.xy + _MainTex_Tiling.zw).rgb;
    // The painted top gives way to what lies beneath within the first _CutDepth of a dent, so the rim of a
    // channel is soft rather than a hard line.
    float cut = smoothstep(0.0, max(_CutDepth, 1e-4), v_depth);
    vec3 albedo = ToLinear(mix(top, beneath, cut) * _Color.rgb);
    // The floor of a deep channel gets less of the sky: a little darker, so the cut reads as depth.
    float occlusion = 1.0 - 0.22 * smoothstep(0.0, max(_CutDepth, 1e-4) * 5.0, v_depth);
    vec3 normal = gl_FrontFacing ? v_normal : -v_normal;
    vec3 lit = Lighting(albedo, normal, v_worldPosition, _Gloss, _Sheen * (1.0 - 0.6 * cut)) * occlusion;
    o_colour = vec4(ToDisplay(SoftClip(lit)), 1.0);
}
)";

constexpr const char* CURL_VERTEX = R"(uniform vec4 _MainTex_Tiling;
out vec3 v_worldPosition;
out vec3 v_normal;
out vec2 v_uv;
out vec2 v_uvAuthored;

void main()
{
    vec4 world = u_objectToWorld * vec4(a_position, 1.0);
    v_worldPosition = world.xyz;
    v_normal = u_normalToWorld * a_normal;
    v_uv = a_uv0 * _MainTex_Tiling.xy + _MainTex_Tiling.zw;
    v_uvAuthored = a_uv1;
    gl_Position = u_worldToClip * world;
}
)";

constexpr const char* CURL_FRAGMENT = R"(uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _UVCutOff;
uniform float _Gloss;
uniform float _Sheen;
in vec3 v_worldPosition;
in vec3 v_normal;
in vec2 v_uv;
in vec2 v_uvAuthored;

void main()
{
    // The roll is cut off along its authored length: nothing beyond the cut-off is drawn.
    if (v_uvAuthored.x > _UVCutOff)
    {
        discard;
    }
    vec3 albedo = ToLinear(texture(_MainTex, v_uv).rgb * _Color.rgb);
    // A thin sheet seen from both sides: the inside of the roll is lit as its own face.
    vec3 normal = gl_FrontFacing ? v_normal : -v_normal;
    vec3 lit = Lighting(albedo, normal, v_worldPosition, _Gloss, _Sheen);
    o_colour = vec4(ToDisplay(SoftClip(lit)), 1.0);
}
)";

// The ball's texture holds one tub texel per block of several pixels (a ball takes a narrow strip of the tub and
// wraps it round itself), so drawn as it is a ball shows square blocks and stair-stepped borders between flavours.
// It is drawn through a small tent filter, _Softness texels across each way: the blocks melt into smooth colour,
// the flavours' borders run soft, as ice cream's do; the pixels themselves (which the judging counts) stay as
// painted.
constexpr const char* BALL_FRAGMENT = R"(uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Gloss;
uniform float _Sheen;
uniform float _Softness;
in vec3 v_worldPosition;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_colour;

void main()
{
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    vec2 step = _Softness * texel;
    vec3 sum = vec3(0.0);
    for (int j = -1; j <= 1; ++j)
    {
        for (int i = -1; i <= 1; ++i)
        {
            float weight = float((2 - abs(i)) * (2 - abs(j)));
            vec2 at = v_uv + vec2(float(i), float(j)) * step;
            // Round the ball (u) the texture wraps; past a pole (v) it must not: the other pole is elsewhere.
            at.y = clamp(at.y, 0.5 * texel.y, 1.0 - 0.5 * texel.y);
            sum += weight * texture(_MainTex, at).rgb;
        }
    }
    vec3 albedo = ToLinear(sum / 16.0 * _Color.rgb * v_colour.rgb);
    vec3 lit = Lighting(albedo, normalize(v_normal), v_worldPosition, _Gloss, _Sheen);
    o_colour = vec4(ToDisplay(SoftClip(lit)), 1.0);
}
)";

} // namespace

void ScoopingShaders::Register()
{
    Shader::Register({.name = SURFACE,
                      .vertexSource = SURFACE_VERTEX,
                      .fragmentSource = SURFACE_FRAGMENT,
                      .properties = {
                          {.name = "_Color", .type = ShaderPropertyType::Rgba, .defaultValue = Vector4(1.0f)},
                          {.name = "_MainTex", .type = ShaderPropertyType::Texture},
                          {.name = "_MainTex2", .type = ShaderPropertyType::Texture},
                          // World units of dent over which the top fades into what lies beneath: half the depth
                          // of a start-size dent, so the lip blends over a band wider than a grid cell.
                          {.name = "_CutDepth", .type = ShaderPropertyType::Float, .defaultValue = Vector4(0.2f)},
                          {.name = "_Gloss", .type = ShaderPropertyType::Float, .defaultValue = Vector4(0.35f)},
                          {.name = "_Sheen", .type = ShaderPropertyType::Float, .defaultValue = Vector4(0.2f)},
                      }});
    Shader::Register({.name = CURL,
                      .vertexSource = CURL_VERTEX,
                      .fragmentSource = CURL_FRAGMENT,
                      .properties =
                          {
                              {.name = "_Color", .type = ShaderPropertyType::Rgba, .defaultValue = Vector4(1.0f)},
                              {.name = "_MainTex", .type = ShaderPropertyType::Texture},
                              {.name = "_UVCutOff", .type = ShaderPropertyType::Float, .defaultValue = Vector4(1.0f)},
                              {.name = "_Gloss", .type = ShaderPropertyType::Float, .defaultValue = Vector4(0.35f)},
                              {.name = "_Sheen", .type = ShaderPropertyType::Float, .defaultValue = Vector4(0.25f)},
                          },
                      .cull = CullMode::Off});
    // The ball is placed and lit as any lit mesh is; only its texture is read differently.
    const std::shared_ptr<const Shader> lit = Shader::Find("Lit");
    Shader::Register({.name = BALL,
                      .vertexSource = lit != nullptr ? lit->Settings().vertexSource : std::string(),
                      .fragmentSource = BALL_FRAGMENT,
                      .properties = {
                          {.name = "_Color", .type = ShaderPropertyType::Rgba, .defaultValue = Vector4(1.0f)},
                          {.name = "_MainTex", .type = ShaderPropertyType::Texture},
                          {.name = "_Gloss", .type = ShaderPropertyType::Float, .defaultValue = Vector4(0.45f)},
                          {.name = "_Sheen", .type = ShaderPropertyType::Float, .defaultValue = Vector4(0.3f)},
                          {.name = "_Softness", .type = ShaderPropertyType::Float, .defaultValue = Vector4(2.0f)},
                      }});
}
