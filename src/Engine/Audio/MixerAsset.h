// The mixer as data: its groups (each with a name, a parent and a volume) and its snapshots (named sets of group
// volumes). The file is assets/audio/mixer.json; the running mixer (Mixer.h) is built from one of these.
//
// Volumes are linear gains: 1 leaves a group as it is, 0 silences it, up to MAXIMUM_VOLUME (+12 dB) boosts it.
// (AudioLevels.h turns decibels into gains for anyone who thinks in decibels.)
//
// The file format. The first group is the root (master): it has no "parent", and every other group feeds into the
// group it names as "parent" (the root when left out), which must come earlier in the list, so the groups always
// form a tree with the root first. "volume" defaults to 1. A snapshot gives volumes by group name; a group it does not
// name keeps its own "volume" when the snapshot is applied. Unknown fields are errors, so a misspelt name never goes
// unnoticed.
//   {
//     "groups": [
//       { "name": "Master" },
//       { "name": "Music", "parent": "Master", "volume": 1.0 },
//       { "name": "SFX", "parent": "Master" }
//     ],
//     "snapshots": [
//       { "name": "all", "volumes": { "Music": 1.0, "SFX": 1.0 } },
//       { "name": "none", "volumes": { "Music": 0.0, "SFX": 0.0 } }
//     ]
//   }
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Engine::Audio
{

struct MixerGroupSettings
{
    std::string name;
    int parent = -1; // the index of an earlier group; -1 only for the root (the first group)
    float volume = 1.0f;
};

struct SnapshotSettings
{
    std::string name;
    std::vector<float> volumes; // one per group, in the groups' order
};

struct MixerAssetLoadResult;

struct MixerAsset
{
    using LoadResult = MixerAssetLoadResult;

    static constexpr float MAXIMUM_VOLUME = 4.0f;

    std::vector<MixerGroupSettings> groups;
    std::vector<SnapshotSettings> snapshots;

    [[nodiscard]] static LoadResult LoadFile(const std::string& path);
    // `sourceName` names the text in messages (a file path, or what a test calls it).
    [[nodiscard]] static LoadResult FromJson(std::string_view text, std::string_view sourceName);

    // The layout the game's mixer file has: Master, Music and SFX (music and effects under master), and the
    // snapshots all, none, music (effects silent) and sfx (music silent). For runs and tests without the file.
    static MixerAsset Default();

    // -1 when there is none of that name.
    int FindGroup(std::string_view name) const;
    int FindSnapshot(std::string_view name) const;

    // Empty when the groups form a tree with the root first, names are set and unique, and every volume is in
    // 0..MAXIMUM_VOLUME with one per group in each snapshot; otherwise what is wrong.
    std::string Check() const;
};

// What loading a mixer file gave: the asset, or one message naming the file and the field (also logged).
struct [[nodiscard]] MixerAssetLoadResult
{
    MixerAsset asset;
    std::string error;

    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

} // namespace Engine::Audio
