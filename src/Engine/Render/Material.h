// A shader with values for its named properties: textures, floats, colours and vectors ("_MainTex", "_Color").
// A property the material does not set reads as the shader's default. Copying a material makes an independent
// instance; renderers hand out their own instance through MeshRenderer::Material().
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

struct MaterialProperty
{
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 value{0.0f};                    // float in x; colour and vector as they are
    std::shared_ptr<Texture> texture;       // texture properties
    Vector4 tiling{1.0f, 1.0f, 0.0f, 0.0f}; // texture properties: xy scale, zw offset
};

class Material
{
public:
    static constexpr const char* MAIN_TEXTURE = "_MainTex";
    static constexpr const char* COLOUR = "_Color";

    // A missing shader falls back to "Lit" (and says so in the log), so content with a typo still draws.
    explicit Material(std::shared_ptr<const Shader> shader, std::string name = {});
    explicit Material(std::string_view shaderName, std::string name = {});
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::shared_ptr<const Shader>& GetShader() const { return m_shader; }
    void SetShader(std::shared_ptr<const Shader> shader);

    void SetFloat(std::string_view name, float value);
    void SetColour(std::string_view name, const Colour& value);
    void SetVector(std::string_view name, const Vector4& value);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    void SetTextureScale(std::string_view name, Vector2 scale);
    void SetTextureOffset(std::string_view name, Vector2 offset);

    // The value set on this material, else the shader's default, else zero (none for textures).
    float GetFloat(std::string_view name) const;
    Colour GetColour(std::string_view name) const;
    Vector4 GetVector(std::string_view name) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    Vector2 GetTextureScale(std::string_view name) const;
    Vector2 GetTextureOffset(std::string_view name) const;
    // Set on this material or declared by its shader.
    bool HasProperty(std::string_view name) const;

    // The main texture ("_MainTex") and main colour ("_Color").
    std::shared_ptr<Texture> MainTexture() const { return GetTexture(MAIN_TEXTURE); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture(MAIN_TEXTURE, std::move(texture)); }
    Colour GetColour() const { return GetColour(COLOUR); }
    void SetColour(const Colour& colour) { SetColour(COLOUR, colour); }

    // Where it draws: the shader's pass unless overridden, and its place within the pass (lower first;
    // distance decides between equals).
    RenderPass Pass() const { return m_pass.value_or(m_shader->Settings().pass); }
    void SetPass(std::optional<RenderPass> pass) { m_pass = pass; }
    int Priority() const { return m_priority; }
    void SetPriority(int priority) { m_priority = priority; }

    // What this material sets (backends walk it together with the shader's declared properties).
    const std::vector<MaterialProperty>& Properties() const { return m_properties; }

private:
    MaterialProperty& Slot(std::string_view name, ShaderPropertyType type);
    const MaterialProperty* Find(std::string_view name) const;

    std::string m_name;
    std::shared_ptr<const Shader> m_shader;
    std::vector<MaterialProperty> m_properties;
    std::optional<RenderPass> m_pass;
    int m_priority = 0;
};

} // namespace Engine
