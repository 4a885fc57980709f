/*
 * Keeps one process-wide table from resource path to shared template. Registering a path again
 * replaces its entry, and lookups hand out plain pointers that do not keep the template alive.
 */
#include "Engine/Scene/Resources.h"

#include "Engine/Base/Errors.h"

#include <map>

namespace Engine
{

namespace
{
std::map<std::string, std::shared_ptr<const Template>, std::less<>>& Table()
{
    // Built on first use, so registration works even during static initialisation. The transparent
    // std::less<> lets Load search with a string_view without building a string.
    static std::map<std::string, std::shared_ptr<const Template>, std::less<>> table;
    return table;
}

std::string LastSegment(const std::string& path)
{
    // "Prefabs/Popups/PopUpSettings" gives "PopUpSettings"; a path without a slash is returned
    // whole.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

void Resources::Register(std::string path, std::shared_ptr<const Template> resource)
{
    Table()[std::move(path)] = std::move(resource);
}

void Resources::Register(std::string path, Template::Recipe recipe)
{
    // The name has to be taken before the path is moved away below.
    auto resource = std::make_shared<const Template>(LastSegment(path), std::move(recipe));
    Register(std::move(path), std::move(resource));
}

const Template* Resources::Load(std::string_view path)
{
    const auto& table = Table();
    const auto it = table.find(path);
    return it != table.end() ? it->second.get() : nullptr;
}

const Template& Resources::LoadChecked(std::string_view path)
{
    const Template* resource = Load(path);
    if (resource == nullptr)
    {
        throw NullReferenceError("no scene template at the resource path \"" + std::string(path) + "\"");
    }
    return *resource;
}

std::vector<std::string> Resources::Paths()
{
    std::vector<std::string> paths;
    for (const auto& [path, resource] : Table())
    {
        paths.push_back(path);
    }
    return paths;
}

void Resources::Clear()
{
    Table().clear();
}

} // namespace Engine
