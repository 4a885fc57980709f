// The game's save data end to end: the project's buckets behind Vorlen, the stored "BUCKET_GAMEPLAY" entry read by
// an independent decoder (python3's json, base64 and gzip) and an entry that python3 wrote loading back, the keys
// each bucket registers, and the edge cases of level progress.
#include "Core/SaveData/SaveDataTestSupport.h"

#include "Core/SaveData/Vorlen.h"
#include "Game/SaveData/ProjectSaveDataInterface.h"
#include "Gameplay/SaveData/BucketGameplaySubmodule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
using namespace SaveDataTests;
using VLCore::SaveValue;
using VLCore::Vorlen;

using GameSaveDataTest = ManagerFixture<ProjectSaveDataInterface>;

// Tests how game values travel from Vorlen through the save buckets into the store and back.
// Values set through Vorlen stay in their bucket until a save point such as a pause or quit, and
// Start loads them again, so tests that seed the store do so before calling Start. The stored
// format is checked from both sides by short python3 scripts, which exchange text with the tests
// through files in a temporary folder. The remaining tests cover which bucket owns which key, and
// reads that fall back to defaults or to a bare store entry.
std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as written. A file that can't be opened gives an empty string
    // instead of an error, so a failed script also shows up in the caller's comparison.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    // Existing content is replaced. The stream closes when the function returns, so the text is on
    // disk before the script is started.
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// Runs a python3 script with the given input file; its standard output, or a failure.
std::string RunPython(const TemporaryFolder& folder, const std::string& script, const std::string& input)
{
    const std::filesystem::path scriptPath = folder.Path() / "script.py";
    const std::filesystem::path inputPath = folder.Path() / "input.txt";
    const std::filesystem::path outputPath = folder.Path() / "output.txt";
    WriteFile(scriptPath, script);
    WriteFile(inputPath, input);
    // The quotes keep a path with spaces as one shell argument. The script sees the input path as
    // sys.argv[1], and the shell sends its standard output to the third file.
    const std::string command = std::string(SCOOPS_PYTHON3) + " '" + scriptPath.string() + "' '" + inputPath.string() +
                                "' > '" + outputPath.string() + "'";
    const int status = std::system(command.c_str());
    // EXPECT is used because ASSERT returns without a value and can't be used in a function that
    // returns a string. After a failure the output is still read and handed back.
    EXPECT_EQ(status, 0) << command;
    return ReadFile(outputPath);
}

// Decodes a stored entry the independent way and prints one line per fact.
constexpr const char* DECODE_SCRIPT = R"(
import base64, gzip, json, sys
entry = json.loads(open(sys.argv[1], encoding="utf-8").read())
print("version=" + json.dumps(entry["version"]))
print("compressed=" + json.dumps(entry["compressed"]))
print("members=" + ",".join(sorted(entry.keys())))
data = json.loads(gzip.decompress(base64.b64decode(entry["data"], validate=True)).decode("utf-8"))
print("data=" + json.dumps(data, sort_keys=True))
)";

// Writes an entry in the stored form from the JSON object given on its input.
constexpr const char* ENCODE_SCRIPT = R"(
import base64, gzip, json, sys
data = json.loads(open(sys.argv[1], encoding="utf-8").read())
inner = json.dumps(data, ensure_ascii=False).encode("utf-8")
entry = {"version": "0.0.1.0", "compressed": True, "data": base64.b64encode(gzip.compress(inner)).decode("ascii")}
sys.stdout.write(json.dumps(entry))
)";

TEST_F(GameSaveDataTest, PausingWritesTheChangedBucketInTheStoredFormThatPythonReads)
{
    Vorlen::SetInt("current_level", 3);
    EXPECT_FALSE(Store().HasKey("BUCKET_GAMEPLAY"));
    Manager().OnPause(true);
    // Stops the test here if the entry is missing, since its text is fed to the decoder below.
    ASSERT_TRUE(Store().HasKey("BUCKET_GAMEPLAY"));
    EXPECT_EQ(Store().Keys(), std::vector<std::string>{"BUCKET_GAMEPLAY"}) << "the unchanged buckets are not written";

    TemporaryFolder folder;
    const std::string facts = RunPython(folder, DECODE_SCRIPT, Store().GetString("BUCKET_GAMEPLAY"));
    // The decoder sorts the member names and data keys, so the text doesn't depend on the order in
    // which they were written. The data holds just the key that was set; "total_played_levels" was
    // never given a value and is absent.
    EXPECT_EQ(facts, "version=\"0.0.1.0\"\n"
                     "compressed=true\n"
                     "members=compressed,data,version\n"
                     "data={\"current_level\": 3}\n");
}

TEST_F(GameSaveDataTest, AnEntryThatPythonWroteLoads)
{
    TemporaryFolder folder;
    const std::string entry = RunPython(
        folder, ENCODE_SCRIPT,
        "{\"current_level\": 7, \"total_played_levels\": 12, \"note\": \"cr\xC3\xA8me \xF0\x9F\x8D\xA6\\u00e9\"}");
    // The entry must be in the store before Start, which is when the buckets read it.
    Store().SetString("BUCKET_GAMEPLAY", entry);
    Start();
    EXPECT_EQ(Vorlen::GetInt("current_level", 0), 7);
    EXPECT_EQ(Vorlen::GetInt("total_played_levels", 0), 12);
    // "note" is not a registered key, so it is looked up inside the bucket that owns
    // "current_level". Finding it shows that loading keeps members the bucket doesn't know.
    EXPECT_EQ(*Manager().GetBucketForKey("current_level")->Find("note"),
              SaveValue::FromString("cr\xC3\xA8me \xF0\x9F\x8D\xA6\xC3\xA9"));
}

TEST_F(GameSaveDataTest, EveryBucketRegistersExactlyItsKeys)
{
    const std::map<std::string, std::set<std::string>> expected = {
        {"BUCKET_DEVICE", {"vendor_id"}},
        {"BUCKET_USE_STATS",
         {"stats_session_count", "stats_boot_count", "stats_install_time", "stats_session_count_this_version",
          "stats_boot_count_this_version", "stats_session_finished_time_stamp", "accumulative_session_time",
          "total_number_of_plays", "interstitials_watched", "current_install_version", "original_install_version"}},
        {"BUCKET_DEBUG", {"debugger_settings"}},
        {"Audio", {"MUSIC_ENABLED", "SFX_ENABLED"}},
        {"BUCKET_HAPTIC_MANAGER", {"haptic_enabled"}},
        {"BUCKET_GAMEPLAYSUBMODULE",
         {"simple_bank_money", "progress_manager_level", "progress_manager_stage", "upgrade_manager_upgrade",
          "while_away_time_stamp", "upgrade_purchased", "upgrade_unafford_cost", "unlocked_items", "skipped_items",
          "current_cosmetic", "prize_box_keys", "prize_box_current_index", "progress_reward_current_progress",
          "seen_cosmetics", "double_button_ignore_count", "visits_to_prize_box_screen", "cosmetic_unlock_index",
          "visits_to_prize_box_screen_no_cosmetic", "upgrade_afford_cost"}},
        {"BUCKET_GAMEPLAY", {"current_level", "total_played_levels"}},
    };
    // The order is collected separately because the map sorts by bucket name and would hide a
    // change in the sequence.
    std::vector<std::string> order;
    std::map<std::string, std::set<std::string>> registered;
    for (const auto& bucket : Manager().GetBuckets())
    {
        order.push_back(bucket->GetBucketKey());
        // A new table for each bucket keeps the keys of earlier buckets out of this one's set.
        VLCore::KeyBucketTable keys;
        bucket->AddKeys(keys);
        for (const auto& [key, owner] : keys)
        {
            registered[bucket->GetBucketKey()].insert(key);
            // The lookup gives one owner per key, so a key registered by two buckets would fail
            // here for one of them.
            EXPECT_EQ(Manager().GetBucketForKey(key), bucket.get()) << key;
        }
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"BUCKET_DEVICE", "BUCKET_USE_STATS", "BUCKET_DEBUG", "Audio",
                                        "BUCKET_HAPTIC_MANAGER", "BUCKET_GAMEPLAYSUBMODULE", "BUCKET_GAMEPLAY"}));
    // Whole sets are compared, so a missing key fails as well as an extra one.
    EXPECT_EQ(registered, expected);
}

TEST_F(GameSaveDataTest, LevelProgressOnAFreshInstall)
{
    EXPECT_EQ(Vorlen::GetInt("current_level", 0), 0);
    // A missing count is taken as 0, so adding 1 stores 1, and the call returns the new value.
    EXPECT_EQ(Vorlen::IncrementAndSetInt("total_played_levels", "", 1), 1);
    Vorlen::SetInt("current_level", 1);
    EXPECT_EQ(Vorlen::GetInt("current_level", 0), 1);
    EXPECT_FALSE(Store().HasKey("BUCKET_GAMEPLAY")) << "nothing reaches the store before a save point";
    // Quitting is a save point like pausing. Start then has to rebuild both values from the store.
    Manager().OnQuit();
    Start();
    EXPECT_EQ(Vorlen::GetInt("total_played_levels", 0), 1);
    EXPECT_EQ(Vorlen::GetInt("current_level", 0), 1);
}

TEST_F(GameSaveDataTest, ABareCurrentLevelEntryIsReadUntilTheBucketHoldsOne)
{
    // This writes an integer straight into the store under the key's own name, outside any bucket
    // entry.
    Store().SetInt("current_level", 5);
    Start();
    EXPECT_EQ(Vorlen::GetInt("current_level", 0), 5);
    // From here the bucket has its own value, which takes precedence over the bare 5.
    Vorlen::SetInt("current_level", 6);
    EXPECT_EQ(Vorlen::GetInt("current_level", 0), 6);
    EXPECT_EQ(Store().GetInt("current_level"), 5) << "the bare entry is left alone";
}

TEST_F(GameSaveDataTest, LibraryValuesWithSubKeysAndLongs)
{
    Vorlen::SetInt("upgrade_manager_upgrade", 4, "Speed");
    // Five billion is above the 32-bit limit of 2,147,483,647, so a value narrowed to int on the
    // way would not come back equal.
    Vorlen::SetLong("simple_bank_money", 5'000'000'000LL);
    // 0.25 is exact in binary, which allows the plain equality check after the round trip.
    Vorlen::SetFloat("progress_reward_current_progress", 0.25f, "cone_waffle");
    PauseAndRestart();
    EXPECT_EQ(Vorlen::GetInt("upgrade_manager_upgrade", 0, "Speed"), 4);
    // The value 4 belongs to the "Speed" sub key alone. Without a sub key the same name has no
    // entry, so the default 1 is returned.
    EXPECT_EQ(Vorlen::GetInt("upgrade_manager_upgrade", 1), 1);
    EXPECT_EQ(Vorlen::GetLong("simple_bank_money", 0), 5'000'000'000LL);
    EXPECT_EQ(Vorlen::GetFloat("progress_reward_current_progress", 0.0f, "cone_waffle"), 0.25f);
    EXPECT_EQ(Manager().GetBucketForKey("simple_bank_money")->GetBucketKey(),
              VLGameplay::BucketGameplaySubmodule::BUCKET_KEY);
}

} // namespace
