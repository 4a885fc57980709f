// The mixer file: the game's own file loads as the three groups and four snapshots the audio service expects, and a
// broken file gives one clear message naming the file and the field.
#include "Engine/Audio/MixerAsset.h"
#include "Engine/Base/Log.h"

#include <gtest/gtest.h>

#include <string>

using Engine::Audio::MixerAsset;

namespace
{

// Checks the loading and validation of mixer descriptions by three routes: a JSON file on disk,
// JSON text handed in with a name to report, and assets altered in code. A load result tests as
// true or false and carries an asset and an error string, so the tests assert it before reading
// the asset. Groups are addressed by position: a parent is an index into the group list, and a
// snapshot's volumes follow the order of that list. The broken texts share one parameterised test,
// which compares the start of the error and the single logged line.
TEST(MixerAsset, TheGamesMixerFileHasMasterMusicSfxAndTheFourSnapshots)
{
    // The directory macro must expand to a string literal, because it is joined to the path by
    // literal concatenation.
    const MixerAsset::LoadResult loaded = MixerAsset::LoadFile(SCOOPS_ASSETS_DIR "/audio/mixer.json");
    ASSERT_TRUE(loaded) << loaded.error;
    const MixerAsset& asset = loaded.asset;
    EXPECT_EQ(asset.Check(), "");
    // Stops the test on a wrong count, since the lines below index groups 0 to 2.
    ASSERT_EQ(asset.groups.size(), 3U);
    EXPECT_EQ(asset.groups[0].name, "Master");
    EXPECT_EQ(asset.groups[1].name, "Music");
    EXPECT_EQ(asset.groups[2].name, "SFX");
    EXPECT_EQ(asset.groups[1].parent, 0);
    EXPECT_EQ(asset.groups[2].parent, 0);

    struct Expected
    {
        const char* name;
        float music;
        float sfx;
    };
    for (const Expected& expected : {Expected{"all", 1, 1}, Expected{"none", 0, 0}, Expected{"music", 1, 0},
                                     Expected{"sfx", 0, 1}})
    {
        const int index = asset.FindSnapshot(expected.name);
        // A negative index has to end the test here; cast to size_t on the next line it would
        // become a huge subscript.
        ASSERT_GE(index, 0) << expected.name;
        const auto& volumes = asset.snapshots[static_cast<size_t>(index)].volumes;
        EXPECT_EQ(volumes[0], 1.0f) << expected.name << ": master stays on";
        EXPECT_EQ(volumes[1], expected.music) << expected.name;
        EXPECT_EQ(volumes[2], expected.sfx) << expected.name;
    }
    EXPECT_EQ(MixerAsset::Default().Check(), "");
}

TEST(MixerAsset, SnapshotsKeepTheGroupsOwnVolumeForGroupsTheyDoNotName)
{
    const auto loaded = MixerAsset::FromJson(
        R"({"groups": [{"name": "Master"}, {"name": "Music", "volume": 0.8}],
            "snapshots": [{"name": "quiet", "volumes": {"Master": 0.5}}]})",
        "test.json");
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.asset.groups[1].parent, 0) << "a group without a parent feeds the root";
    // The snapshot names only Master, so entry 0 is its 0.5 and entry 1 is Music's own 0.8.
    EXPECT_EQ(loaded.asset.snapshots[0].volumes, (std::vector<float>{0.5f, 0.8f}));
}

// One row of the table below. Both pointers refer to string literals, which outlive the tests, so
// nothing needs to be copied.
struct BrokenFile
{
    const char* text;
    const char* message; // what follows "mixer 'test.json': "
};

class BrokenMixerFile : public ::testing::TestWithParam<BrokenFile>
{
};

TEST_P(BrokenMixerFile, GivesOneMessageNamingTheFileAndTheField)
{
    // Must exist before the load, or the line logged by it would be missed.
    Engine::Log::Capture log;
    const auto loaded = MixerAsset::FromJson(GetParam().text, "test.json");
    ASSERT_FALSE(loaded);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: a message may go on with further detail, such as where the parser gave up.
    EXPECT_EQ(loaded.error.rfind(std::string("mixer 'test.json': ") + GetParam().message, 0), 0U) << loaded.error;
    ASSERT_EQ(log.Lines().size(), 1U);
    EXPECT_EQ(log.Lines()[0].level, Engine::LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, loaded.error);
}



// A parent has to come earlier in the list, which also rules out cycles: Music naming SFX fails
// although SFX follows it. List entries are reported by a zero-based index, so the second group is
// groups[1].
INSTANTIATE_TEST_SUITE_P(
    MixerAsset, BrokenMixerFile,
    ::testing::Values(
        BrokenFile{"{ \"groups\": [", "not valid JSON"},
        BrokenFile{"[]", "the top level must be an object"},
        BrokenFile{"{}", "groups: missing"},
        BrokenFile{R"({"groups": []})", "groups: must be a list of at least one group"},
        BrokenFile{R"({"groups": [{"volume": 1}]})", "groups[0].name: missing"},
        BrokenFile{R"({"groups": [{"name": ""}]})", "groups[0].name: must be a non-empty string"},
        BrokenFile{R"({"groups": [{"name": "Master", "colour": "red"}]})", "groups[0]: unknown field 'colour'"},
        BrokenFile{R"({"groups": [{"name": "Master", "parent": "Master"}]})",
                   "groups[0].parent: the first group is the root and has no parent"},
        BrokenFile{R"({"groups": [{"name": "Master"}, {"name": "Music", "parent": "SFX"}, {"name": "SFX"}]})",
                   "groups[1].parent: no group named 'SFX' comes before it"},
        BrokenFile{R"({"groups": [{"name": "Master"}, {"name": "Master"}]})",
                   "groups[1].name: 'Master' is already the name of an earlier group"},
        BrokenFile{R"({"groups": [{"name": "Master"}, {"name": "SFX", "volume": -1}]})",
                   "groups[1].volume: -1 is outside 0..4"},
        BrokenFile{R"({"groups": [{"name": "Master", "volume": "loud"}]})",
                   "groups[0].volume: must be a number (a linear gain)"},
        BrokenFile{R"({"groups": [{"name": "Master"}], "mixers": []})", "top level: unknown field 'mixers'"},
        BrokenFile{R"({"groups": [{"name": "Master"}], "snapshots": {}})", "snapshots: must be a list"},
        BrokenFile{R"({"groups": [{"name": "Master"}], "snapshots": [{"name": "all"}]})",
                   "snapshots[0].volumes: missing"},
        BrokenFile{R"({"groups": [{"name": "Master"}], "snapshots": [{"name": "all", "volumes": {"Voice": 1}}]})",
                   "snapshots[0].volumes: no group named 'Voice'"},
        BrokenFile{R"({"groups": [{"name": "Master"}], "snapshots": [{"name": "all", "volumes": {"Master": 9}}]})",
                   "snapshots[0].volumes.Master: 9 is outside 0..4"},
        BrokenFile{R"({"groups": [{"name": "Master"}],
                       "snapshots": [{"name": "all", "volumes": {}}, {"name": "all", "volumes": {}}]})",
                   "snapshots[1].name: 'all' is already the name of an earlier snapshot"}));

TEST(MixerAsset, AMissingFileIsNamedInTheMessage)
{
    Engine::Log::Capture log;
    const auto loaded = MixerAsset::LoadFile("/nowhere/mixer.json");
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error, "mixer '/nowhere/mixer.json': cannot open the file");
    EXPECT_TRUE(log.Contains(loaded.error));
}

TEST(MixerAsset, CheckFindsWhatCodeBuiltWrong)
{
    MixerAsset asset = MixerAsset::Default();
    // Group 2 becomes its own parent, which breaks the rule that a parent comes before its child.
    asset.groups[2].parent = 2;
    EXPECT_NE(asset.Check(), "");
    // Starts from an intact asset again, so the bad parent cannot be what the next check reports.
    asset = MixerAsset::Default();
    // Leaves two volumes for three groups.
    asset.snapshots[0].volumes.pop_back();
    EXPECT_EQ(asset.Check(), "snapshot 'all': needs one volume per group");
}

} // namespace
