/*
 * Keeps a process-wide list of shaders found by name, and joins a shader's body to the shared
 * prelude as the text a backend compiles. Register, Find and Names reach the list through
 * GetRegistry, which adds the built-in set on first use, and they hold the list's mutex while they
 * read or change it. A shader has no setters, so registering its name again puts a new object with
 * a new id in its place.
 */
#include "Engine/Render/Shader.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace Engine
{

namespace
{

struct Registry
{
    std::mutex mutex;
    std::vector<std::shared_ptr<const Shader>> shaders;
};

Registry& GetRegistry()
{
    static Registry registry;
    static std::once_flag builtIns;
    std::call_once(builtIns,
                   []
                   {
                       // Pushed straight into the list: Register would call GetRegistry again and
                       // wait for this same call_once to finish.
                       for (ShaderSettings& settings : BuiltInShaders::All())
                       {
                           registry.shaders.push_back(std::make_shared<const Shader>(std::move(settings)));
                       }
                   });
    return registry;
}

// Starts at 1, so no shader gets id 0.
std::atomic<std::uint64_t> s_nextId{1};

} // namespace

Shader::Shader(ShaderSettings settings) : m_settings(std::move(settings)), m_id(s_nextId++) {}

std::shared_ptr<const Shader> Shader::Register(ShaderSettings settings)
{
    auto shader = std::make_shared<const Shader>(std::move(settings));
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    auto& shaders = registry.shaders;
    const auto same = std::find_if(shaders.begin(), shaders.end(),
                                   [&](const auto& existing) { return existing->Name() == shader->Name(); });
    if (same != shaders.end())
    {
        *same = shader;
    }
    else
    {
        shaders.push_back(shader);
    }
    return shader;
}

std::shared_ptr<const Shader> Shader::Find(std::string_view name)
{
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    for (const auto& shader : registry.shaders)
    {
        if (shader->Name() == name)
        {
            return shader;
        }
    }
    return nullptr;
}

std::vector<std::string> Shader::Names()
{
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    std::vector<std::string> names;
    for (const auto& shader : registry.shaders)
    {
        names.push_back(shader->Name());
    }
    return names;
}

const ShaderProperty* Shader::FindProperty(std::string_view name) const
{
    for (const ShaderProperty& property : m_settings.properties)
    {
        if (property.name == name)
        {
            return &property;
        }
    }
    return nullptr;
}

std::string Shader::VertexText(std::string_view versionLine) const
{
    std::string text(versionLine);
    text += "\n";
    text += BuiltInShaders::VertexPrelude();
    // Restarts line numbering after the version line and the prelude, so that a compile error's
    // line number counts from the top of the shader's own body.
    text += "#line 1\n";
    text += m_settings.vertexSource;
    return text;
}

std::string Shader::FragmentText(std::string_view versionLine) const
{
    std::string text(versionLine);
    text += "\n";
    text += BuiltInShaders::FragmentPrelude();
    text += "#line 1\n";
    text += m_settings.fragmentSource;
    return text;
}

} // namespace Engine
