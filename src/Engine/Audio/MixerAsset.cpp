/*
 * Builds mixer layouts from JSON or from a built-in default, and checks finished ones. LoadFile
 * reads the text and hands it to FromJson, which parses it and lets ReadAsset walk the tree; a
 * broken rule throws FieldError, which FromJson turns into a logged message in the result. Groups
 * and snapshots refer to each other by position: a parent is an index into the group list, and a
 * snapshot's volumes stand in group order. Reordering groups therefore means changing both.
 */
#include "Engine/Audio/MixerAsset.h"

#include "Engine/Base/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>

namespace Engine::Audio
{

namespace
{

using Json = nlohmann::json;

// Thrown inside the reader with the field's path; turned into the one message of the load result.
struct FieldError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The message is logged before it is moved into the result; the other way round, the log line
// could come out empty.
MixerAsset::LoadResult Failure(std::string message)
{
    Log::Error(message);
    return {.asset = {}, .error = std::move(message)};
}

// Makes a misspelled key an error instead of a silent default: a group with "parnt" would
// otherwise end up under the root with no hint why.
void RejectUnknownFields(const Json& object, const std::string& where, std::initializer_list<std::string_view> known)
{
    for (const auto& [key, value] : object.items())
    {
        bool isKnown = false;
        for (const std::string_view name : known)
        {
            isKnown = isKnown || key == name;
        }
        if (!isKnown)
        {
            throw FieldError(fmt::format("{}: unknown field '{}'", where, key));
        }
    }
}

std::string ReadName(const Json& object, const std::string& where)
{
    const auto name = object.find("name");
    if (name == object.end())
    {
        throw FieldError(fmt::format("{}.name: missing", where));
    }
    // The type is tested before get, because get throws the JSON library's own exception on a
    // mismatch, and FromJson catches only FieldError around the reader.
    if (!name->is_string() || name->get<std::string>().empty())
    {
        throw FieldError(fmt::format("{}.name: must be a non-empty string", where));
    }
    return name->get<std::string>();
}

// Takes whole numbers as well as fractions. The range is tested on the double, before narrowing,
// so a value such as 1e300 is turned down with its real size in the message and never reaches the
// float cast.
float ReadVolume(const Json& value, const std::string& where)
{
    if (!value.is_number())
    {
        throw FieldError(fmt::format("{}: must be a number (a linear gain)", where));
    }
    const double volume = value.get<double>();
    if (!std::isfinite(volume) || volume < 0.0 || volume > MixerAsset::MAXIMUM_VOLUME)
    {
        throw FieldError(fmt::format("{}: {} is outside 0..{}", where, volume, MixerAsset::MAXIMUM_VOLUME));
    }
    return static_cast<float>(volume);
}

// Reads groups before snapshots, whatever their order in the text, because snapshots name groups.
// The lookups run on the asset as built so far, which is what limits a name to entries already
// read. The first broken rule ends the reading, so a partly filled asset is never returned.
MixerAsset ReadAsset(const Json& root)
{
    if (!root.is_object())
    {
        throw FieldError("the top level must be an object");
    }
    RejectUnknownFields(root, "top level", {"groups", "snapshots"});
    MixerAsset asset;

    const auto groups = root.find("groups");
    if (groups == root.end())
    {
        throw FieldError("groups: missing");
    }
    if (!groups->is_array() || groups->empty())
    {
        throw FieldError("groups: must be a list of at least one group (the root first)");
    }
    for (size_t i = 0; i < groups->size(); ++i)
    {
        const Json& group = (*groups)[i];
        const std::string where = fmt::format("groups[{}]", i);
        if (!group.is_object())
        {
            throw FieldError(fmt::format("{}: must be an object", where));
        }
        RejectUnknownFields(group, where, {"name", "parent", "volume"});
        MixerGroupSettings settings{.name = ReadName(group, where)};
        // The current group is not in the list yet, so a match here is a true duplicate. Without
        // this test FindGroup would return the first of the two, and the second could not be
        // reached by name.
        if (asset.FindGroup(settings.name) >= 0)
        {
            throw FieldError(fmt::format("{}.name: '{}' is already the name of an earlier group", where, settings.name));
        }
        const auto parent = group.find("parent");
        if (i == 0)
        {
            if (parent != group.end())
            {
                throw FieldError(fmt::format("{}.parent: the first group is the root and has no parent", where));
            }
        }
        else if (parent == group.end())
        {
            // A group that names no parent hangs directly under the root, index 0.
            settings.parent = 0;
        }
        else
        {
            if (!parent->is_string())
            {
                throw FieldError(fmt::format("{}.parent: must be the name of a group", where));
            }
            // Only earlier groups can be found, so a group cannot name itself or a later one, and
            // the tree cannot contain a cycle. With Master, Music, SFX in that order, SFX may name
            // Music, but Music may not name SFX.
            settings.parent = asset.FindGroup(parent->get<std::string>());
            if (settings.parent < 0)
            {
                throw FieldError(fmt::format("{}.parent: no group named '{}' comes before it", where,
                                             parent->get<std::string>()));
            }
        }
        // Without a "volume" field the group keeps the default set by MixerGroupSettings.
        if (const auto volume = group.find("volume"); volume != group.end())
        {
            settings.volume = ReadVolume(*volume, where + ".volume");
        }
        asset.groups.push_back(std::move(settings));
    }

    const auto snapshots = root.find("snapshots");
    if (snapshots == root.end())
    {
        // Snapshots are optional, and an absent list leaves the asset with none. An empty list is
        // accepted with the same result.
        return asset;
    }
    if (!snapshots->is_array())
    {
        throw FieldError("snapshots: must be a list");
    }
    for (size_t i = 0; i < snapshots->size(); ++i)
    {
        const Json& snapshot = (*snapshots)[i];
        const std::string where = fmt::format("snapshots[{}]", i);
        if (!snapshot.is_object())
        {
            throw FieldError(fmt::format("{}: must be an object", where));
        }
        RejectUnknownFields(snapshot, where, {"name", "volumes"});
        SnapshotSettings settings{.name = ReadName(snapshot, where)};
        if (asset.FindSnapshot(settings.name) >= 0)
        {
            throw FieldError(
                fmt::format("{}.name: '{}' is already the name of an earlier snapshot", where, settings.name));
        }
        // Starts from each group's own volume, so that the snapshot has one entry per group and
        // needs to list only what differs. With groups at 1, 0.5 and 1, a snapshot that sets just
        // the third to 0 becomes 1, 0.5, 0.
        for (const MixerGroupSettings& group : asset.groups)
        {
            settings.volumes.push_back(group.volume);
        }
        // The field is required but may be an empty object, which makes a snapshot that returns
        // every group to its own volume.
        const auto volumes = snapshot.find("volumes");
        if (volumes == snapshot.end())
        {
            throw FieldError(fmt::format("{}.volumes: missing", where));
        }
        if (!volumes->is_object())
        {
            throw FieldError(fmt::format("{}.volumes: must map group names to volumes", where));
        }
        for (const auto& [groupName, value] : volumes->items())
        {
            const int group = asset.FindGroup(groupName);
            if (group < 0)
            {
                throw FieldError(fmt::format("{}.volumes: no group named '{}'", where, groupName));
            }
            // The name is turned into the group's index, so the order of entries in the text does
            // not matter.
            settings.volumes[static_cast<size_t>(group)] = ReadVolume(value, where + ".volumes." + groupName);
        }
        asset.snapshots.push_back(std::move(settings));
    }
    return asset;
}

} // namespace

MixerAsset::LoadResult MixerAsset::LoadFile(const std::string& path)
{
    // Binary mode hands the bytes to the parser without newline translation. An empty file opens
    // normally and is then reported by FromJson as invalid JSON.
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        return Failure(fmt::format("mixer '{}': cannot open the file", path));
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
    {
        return Failure(fmt::format("mixer '{}': cannot read the file", path));
    }
    return FromJson(text.str(), path);
}

// `sourceName` only labels the messages; nothing is opened by that name.
MixerAsset::LoadResult MixerAsset::FromJson(std::string_view text, std::string_view sourceName)
{
    Json root;
    try
    {
        root = Json::parse(text);
    }
    catch (const Json::parse_error& error)
    {
        return Failure(fmt::format("mixer '{}': not valid JSON: {}", sourceName, error.what()));
    }
    // Kept apart from the parse, so the message tells text that is not JSON from JSON that breaks
    // a layout rule, and the latter carries the field's path, such as groups[2].parent.
    try
    {
        return {.asset = ReadAsset(root), .error = {}};
    }
    catch (const FieldError& error)
    {
        return Failure(fmt::format("mixer '{}': {}", sourceName, error.what()));
    }
}

// Both children have parent 0, the position of Master. Each snapshot lists its volumes in the
// order Master, Music, SFX, so a fourth group needs a fourth number in all of them, or Check
// reports the snapshot.
MixerAsset MixerAsset::Default()
{
    MixerAsset asset;
    asset.groups = {
        {.name = "Master", .parent = -1, .volume = 1.0f},
        {.name = "Music", .parent = 0, .volume = 1.0f},
        {.name = "SFX", .parent = 0, .volume = 1.0f},
    };
    asset.snapshots = {
        {.name = "all", .volumes = {1.0f, 1.0f, 1.0f}},
        {.name = "none", .volumes = {1.0f, 0.0f, 0.0f}},
        {.name = "music", .volumes = {1.0f, 1.0f, 0.0f}},
        {.name = "sfx", .volumes = {1.0f, 0.0f, 1.0f}},
    };
    return asset;
}

// An exact, case-sensitive search that returns the first match, or -1. Check relies on getting the
// first match to find duplicates.
int MixerAsset::FindGroup(std::string_view name) const
{
    for (size_t i = 0; i < groups.size(); ++i)
    {
        if (groups[i].name == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int MixerAsset::FindSnapshot(std::string_view name) const
{
    for (size_t i = 0; i < snapshots.size(); ++i)
    {
        if (snapshots[i].name == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Applies to an asset built in code the structural rules that ReadAsset enforces while reading. It
// stops at the first problem and returns its message, or an empty one when there is none.
std::string MixerAsset::Check() const
{
    const auto volumeIsValid = [](float volume) { return std::isfinite(volume) && volume >= 0.0f && volume <= MAXIMUM_VOLUME; };
    if (groups.empty())
    {
        return "a mixer needs at least one group";
    }
    for (size_t i = 0; i < groups.size(); ++i)
    {
        const MixerGroupSettings& group = groups[i];
        // The lookup returns the first group with the name, so a different index means an earlier
        // group has it too: for the names A, B, A the third group finds 0 instead of 2.
        if (group.name.empty() || FindGroup(group.name) != static_cast<int>(i))
        {
            return fmt::format("group {}: its name must be set and unique", i);
        }
        // Each parent index must be lower than the group's own, so one pass in list order meets
        // parents before their children. For group 2 only 0 and 1 are allowed.
        if (i == 0 ? group.parent != -1 : (group.parent < 0 || group.parent >= static_cast<int>(i)))
        {
            return fmt::format("group '{}': the root comes first and every other group's parent before it", group.name);
        }
        if (!volumeIsValid(group.volume))
        {
            return fmt::format("group '{}': volume {} is outside 0..{}", group.name, group.volume, MAXIMUM_VOLUME);
        }
    }
    for (size_t i = 0; i < snapshots.size(); ++i)
    {
        const SnapshotSettings& snapshot = snapshots[i];
        if (snapshot.name.empty() || FindSnapshot(snapshot.name) != static_cast<int>(i))
        {
            return fmt::format("snapshot {}: its name must be set and unique", i);
        }
        // TransitionTo indexes these volumes by group without a test of its own, so a shorter list
        // would be read past its end.
        if (snapshot.volumes.size() != groups.size())
        {
            return fmt::format("snapshot '{}': needs one volume per group", snapshot.name);
        }
        for (const float volume : snapshot.volumes)
        {
            if (!volumeIsValid(volume))
            {
                return fmt::format("snapshot '{}': volume {} is outside 0..{}", snapshot.name, volume, MAXIMUM_VOLUME);
            }
        }
    }
    return {};
}

} // namespace Engine::Audio
