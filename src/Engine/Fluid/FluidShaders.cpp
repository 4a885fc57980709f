/*
 * Holds the GLSL of the sauce surface and registers it as two shaders, opaque and
 * semi-transparent, that share both sources and differ in opacity, pass, blending and depth
 * writing. Either accessor registers the pair on first use and then looks its own up by name, so
 * callers need no set-up and may ask in any order. The sources use the a_ and u_ names and helpers
 * such as Lighting without declaring them, so whatever compiles them has to supply those.
 */
#include "Engine/Fluid/FluidShaders.h"

#include "Engine/Render/Shader.h"

namespace Engine::Fluid::FluidShaders
{

namespace
{

// Normals have a matrix of their own, since an uneven scale would tilt them off the surface if
// they were moved like positions. Interpolation between vertices shortens them, which is why the
// fragment stage normalises again.
constexpr const char* SAUCE_VERTEX = R"(out vec3 v_worldPosition;
out vec3 v_normal;
out vec4 v_colour;

void main()
{
    vec4 world = u_objectToWorld * vec4(a_position, 1.0);
    v_worldPosition = world.xyz;
    v_normal = u_normalToWorld * a_normal;
    v_colour = a_colour;
    gl_Position = u_worldToClip * world;
}
)";

// _Color: the sauce; _Gloss: how tight the highlight is (0..1); _Specular: how bright it is; _Opacity: how much
// of what is behind a face seen head-on hides (1 for the opaque shader); _Depth: how much darker the sauce is
// where it faces the eye (it is thicker there), which reads as body and wetness.
constexpr const char* SAUCE_FRAGMENT = R"(uniform vec4 _Color;
uniform float _Gloss;
uniform float _Specular;
uniform float _Opacity;
uniform float _Depth;
in vec3 v_worldPosition;
in vec3 v_normal;
in vec4 v_colour;

void main()
{
    vec3 n = normalize(v_normal);
    vec3 v = normalize(u_cameraPosition - v_worldPosition);
    float facing = clamp(dot(n, v), 0.0, 1.0);
    vec3 albedo = ToLinear(_Color.rgb * v_colour.rgb);
    // Deeper colour in the middle of a face, lighter towards its edges, as light travels less far through it.
    albedo *= mix(1.0, 1.0 - _Depth, facing * facing);
    vec3 colour = Lighting(albedo, n, v_worldPosition, 0.35, 0.1);

    float tight = exp2(_Gloss * 8.0 + 4.0);
    vec3 highlight = vec3(0.0);
    for (int i = 0; i < 4; ++i)
    {
        if (i >= u_lightCount)
        {
            break;
        }
        vec3 l = u_lightDirections[i];
        vec3 h = normalize(l + v);
        float nh = max(dot(n, h), 0.0);
        float lit = smoothstep(-0.05, 0.25, dot(n, l));
        highlight += u_lightColours[i] * lit * (pow(nh, tight) * _Specular + pow(nh, tight * 0.08) * 0.06);
    }
    // Schlick's Fresnel: a wet surface mirrors the sky more and more towards its silhouette.
    float fresnel = 0.04 + 0.96 * pow(1.0 - facing, 5.0);
    vec3 r = reflect(-v, n);
    vec3 sky = mix(u_ambientGround, u_ambientSky * 1.15, smoothstep(-0.2, 0.6, r.y));
    colour = mix(colour, sky, fresnel * 0.55) + highlight;

    float alpha = mix(_Opacity, 1.0, fresnel) * _Color.a;
    o_colour = vec4(ToDisplay(SoftClip(colour)), alpha);
}
)";

// The defaults for both shaders; opacity is the one value that differs.
std::vector<ShaderProperty> Properties(float opacity)
{
    // With gloss 0.8 the tight highlight has the exponent 2^(0.8 * 8 + 4), about 1351, and the
    // broad one 0.08 of that, about 108. Depth 0.35 leaves 0.65 of the base colour where the
    // surface faces the eye and all of it at the silhouette.
    return {
        {.name = "_Color", .type = ShaderPropertyType::Rgba, .defaultValue = Vector4(1.0f)},
        {.name = "_Gloss", .type = ShaderPropertyType::Float, .defaultValue = Vector4(0.8f)},
        {.name = "_Specular", .type = ShaderPropertyType::Float, .defaultValue = Vector4(1.2f)},
        {.name = "_Opacity", .type = ShaderPropertyType::Float, .defaultValue = Vector4(opacity)},
        {.name = "_Depth", .type = ShaderPropertyType::Float, .defaultValue = Vector4(0.35f)},
    };
}

void RegisterBoth()
{
    // A local static is initialised once, even when several threads arrive together, so each name
    // is registered a single time by this function. Waiting for the first call also avoids relying
    // on the order in which static objects are set up.
    static const bool registered = [] {
        // With opacity 1 the Fresnel mix gives 1 at every angle, so the alpha written is that of
        // _Color alone.
        Shader::Register({.name = OPAQUE,
                          .vertexSource = SAUCE_VERTEX,
                          .fragmentSource = SAUCE_FRAGMENT,
                          .properties = Properties(1.0f)});
        // Seen head-on, Fresnel is 0.04 and alpha is 0.6 + 0.4 * 0.04 = 0.616; at the silhouette
        // it rises to 1. Depth is not written, so this surface does not hide what is drawn behind
        // it later.
        Shader::Register({.name = SEMI_TRANSPARENT,
                          .vertexSource = SAUCE_VERTEX,
                          .fragmentSource = SAUCE_FRAGMENT,
                          .properties = Properties(0.6f),
                          .pass = RenderPass::Transparent,
                          .blend = BlendMode::Alpha,
                          .depthWrite = false});
        return true;
    }();
    (void)registered;
}

} // namespace

std::shared_ptr<const Shader> Opaque()
{
    // Has to come before the lookup, which goes by name.
    RegisterBoth();
    return Shader::Find(OPAQUE);
}

// Also registers the opaque shader, so a later call to Opaque only has to look it up.
std::shared_ptr<const Shader> SemiTransparent()
{
    RegisterBoth();
    return Shader::Find(SEMI_TRANSPARENT);
}

} // namespace Engine::Fluid::FluidShaders
