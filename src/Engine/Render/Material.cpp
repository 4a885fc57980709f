/*
 * Stores shader property values by name and answers lookups from them, falling back to the
 * shader's declared defaults. Setters go through Slot, which finds or appends the entry for a
 * name, while getters use Find, which never adds one. The two constructors and SetShader pass
 * their shader through OrFallback. Changing the shader leaves the stored properties in place, so
 * values under names the new shader shares carry over.
 */
#include "Engine/Render/Material.h"

#include "Engine/Base/Log.h"

namespace Engine
{

namespace
{

std::shared_ptr<const Shader> OrFallback(std::shared_ptr<const Shader> shader, std::string_view wanted)
{
    if (shader)
    {
        return shader;
    }
    Log::Warning("material: no shader \"{}\"; drawing with \"Lit\"", wanted);
    return Shader::Find("Lit");
}

} // namespace

Material::Material(std::shared_ptr<const Shader> shader, std::string name)
    : m_name(std::move(name)), m_shader(OrFallback(std::move(shader), "(none)"))
{
}

Material::Material(std::string_view shaderName, std::string name)
    : m_name(std::move(name)), m_shader(OrFallback(Shader::Find(shaderName), shaderName))
{
}

void Material::SetShader(std::shared_ptr<const Shader> shader)
{
    m_shader = OrFallback(std::move(shader), "(none)");
}

// Linear search by exact name, so a name has at most one entry. The returned reference points into
// the vector and lasts only until another call appends, so setters use it at once.
MaterialProperty& Material::Slot(std::string_view name, ShaderPropertyType type)
{
    for (MaterialProperty& property : m_properties)
    {
        if (property.name == name)
        {
            // The latest setter decides the type; the entry's other fields keep what they held.
            property.type = type;
            return property;
        }
    }
    MaterialProperty& added = m_properties.emplace_back();
    added.name = std::string(name);
    added.type = type;
    return added;
}

const MaterialProperty* Material::Find(std::string_view name) const
{
    for (const MaterialProperty& property : m_properties)
    {
        if (property.name == name)
        {
            return &property;
        }
    }
    return nullptr;
}

void Material::SetFloat(std::string_view name, float value)
{
    Slot(name, ShaderPropertyType::Float).value = Vector4(value, 0.0f, 0.0f, 0.0f);
}

void Material::SetColour(std::string_view name, const Colour& value)
{
    Slot(name, ShaderPropertyType::Rgba).value = value;
}

void Material::SetVector(std::string_view name, const Vector4& value)
{
    Slot(name, ShaderPropertyType::Vector).value = value;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture)
{
    Slot(name, ShaderPropertyType::Texture).texture = std::move(texture);
}

// May come before SetTexture: the new entry then has a null texture, and SetTexture later fills it
// without touching the tiling. Only x and y change here, so the offset in z and w survives.
void Material::SetTextureScale(std::string_view name, Vector2 scale)
{
    MaterialProperty& property = Slot(name, ShaderPropertyType::Texture);
    property.tiling.x = scale.x;
    property.tiling.y = scale.y;
}

void Material::SetTextureOffset(std::string_view name, Vector2 offset)
{
    MaterialProperty& property = Slot(name, ShaderPropertyType::Texture);
    property.tiling.z = offset.x;
    property.tiling.w = offset.y;
}

float Material::GetFloat(std::string_view name) const
{
    return GetVector(name).x;
}

Colour Material::GetColour(std::string_view name) const
{
    return GetVector(name);
}

// An entry on the material wins over the shader's default whatever its type. GetFloat and
// GetColour read through here, so a float is the x of either source.
Vector4 Material::GetVector(std::string_view name) const
{
    if (const MaterialProperty* property = Find(name); property != nullptr)
    {
        return property->value;
    }
    if (const ShaderProperty* declared = m_shader->FindProperty(name); declared != nullptr)
    {
        return declared->defaultValue;
    }
    return Vector4(0.0f);
}

// Null both when the name is unset and when only its scale or offset was set.
std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const
{
    const MaterialProperty* property = Find(name);
    return property != nullptr ? property->texture : nullptr;
}

Vector2 Material::GetTextureScale(std::string_view name) const
{
    const MaterialProperty* property = Find(name);
    return property != nullptr ? Vector2(property->tiling.x, property->tiling.y) : Vector2(1.0f);
}

Vector2 Material::GetTextureOffset(std::string_view name) const
{
    const MaterialProperty* property = Find(name);
    return property != nullptr ? Vector2(property->tiling.z, property->tiling.w) : Vector2(0.0f);
}

bool Material::HasProperty(std::string_view name) const
{
    return Find(name) != nullptr || m_shader->FindProperty(name) != nullptr;
}

} // namespace Engine
