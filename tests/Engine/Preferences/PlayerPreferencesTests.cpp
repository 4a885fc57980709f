// The store across a reopen: every kind round-trips bit for bit, the file holds the table the sqlite3 tool reads,
// deletes persist, unflushed writes never reach the disk, damaged files go aside, malformed rows are skipped, and
// folder and files are owner-only whatever the umask.
#include "PreferencesTestSupport.h"

#include <ostream>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <regex>

#include <sys/stat.h>

namespace
{
using namespace PreferencesTestSupport;
using Engine::Log;
using Engine::PlayerPreferences;

std::uint32_t Bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

struct FloatCase
{
    const char* key;
    float value;
};

// Keys must stay distinct across this table and the two below, because the round-trip test expects
// as many keys as the three tables have entries, plus one. No value here may be 5.0f, the fallback
// that test passes to GetFloat.
const FloatCase FLOAT_CASES[] = {
    {"max", std::numeric_limits<float>::max()},
    {"lowest", std::numeric_limits<float>::lowest()},
    {"smallest normal", std::numeric_limits<float>::min()},
    {"denorm min", std::numeric_limits<float>::denorm_min()},
    {"negative denorm min", -std::numeric_limits<float>::denorm_min()},
    {"negative zero", -0.0f},
    {"zero", 0.0f},
    {"infinity", std::numeric_limits<float>::infinity()},
    {"negative infinity", -std::numeric_limits<float>::infinity()},
    {"quiet nan", std::numeric_limits<float>::quiet_NaN()},
    {"nan with payload and sign", std::bit_cast<float>(std::uint32_t{0xffc12345})},
    {"signalling nan", std::bit_cast<float>(std::uint32_t{0x7f800001})},
    {"a tenth", 0.1f},
    {"pi", 3.14159265f},
};

// Both ends of the 32-bit range, plus zero and minus one. None equals 5, the fallback used when
// these are read back, so a missing key can't pass for a stored value.
const std::pair<const char*, std::int32_t> INT_CASES[] = {
    {"int max", std::numeric_limits<std::int32_t>::max()},
    {"int min", std::numeric_limits<std::int32_t>::min()},
    {"int zero", 0},
    {"int minus one", -1},
};

// The "sql" text would end a quoted literal early if values were pasted into a statement. The
// "utf-8" literal is split after \xa9 because the next letter, e, is a hex digit and would
// otherwise be read as part of the escape.
const std::pair<const char*, std::string> STRING_CASES[] = {
    {"empty", ""},
    {"quotes", "it's a \"double\" scoop; ''"},
    {"sql", "x'); DROP TABLE prefs; --"},
    {"utf-8", "cr\xc3\xa8me glac\xc3\xa9"
              "e \xf0\x9f\x8d\xa6 \xe6\x8a\xb9\xe8\x8c\xb6"},
    {"json", R"({"version":1,"compressed":true,"data":"H4sIAAAA"})"},
    {"long", std::string(200000, 'v')},
};

TEST_F(PreferencesTest, EveryKindRoundTripsBitForBitAcrossAReopen)
{
    {
        // The braces close this store before the second Open, so the values read later come from
        // the file and not from this object's memory.
        auto store = PlayerPreferences::Open(m_folder.Path());
        EXPECT_EQ(store->FilePath(), File());
        for (const auto& c : FLOAT_CASES)
        {
            store->SetFloat(c.key, c.value);
        }
        for (const auto& [key, value] : INT_CASES)
        {
            store->SetInt(key, value);
        }
        for (const auto& [key, value] : STRING_CASES)
        {
            store->SetString(key, value);
        }
        // The extra key that the "+ 1" in the final count stands for. It puts quotes and a
        // non-ASCII character in the key itself, where the tables put them in values.
        store->SetInt("key with 'quotes' and \xc3\xa9", 7);
        ASSERT_TRUE(store->Flush());
        EXPECT_FALSE(store->HasPendingChanges());
    }

    // Capturing starts after the first store has closed, so an empty log speaks for the reopen
    // alone: no row was skipped and no file was moved aside. The front() call in the message runs
    // only on failure, when there is a line to take.
    Log::Capture log;
    auto store = PlayerPreferences::Open(m_folder.Path());
    EXPECT_TRUE(log.Lines().empty()) << log.Texts().front();
    EXPECT_FALSE(store->HasPendingChanges());
    for (const auto& c : FLOAT_CASES)
    {
        SCOPED_TRACE(c.key);
        // Checks the stored kind before the value. GetFloat alone would return its fallback for a
        // key of another kind, which tells less about what went wrong.
        const auto value = store->Get(c.key);
        ASSERT_TRUE(value && std::holds_alternative<float>(*value));
        EXPECT_EQ(Bits(std::get<float>(*value)), Bits(c.value));
        EXPECT_EQ(Bits(store->GetFloat(c.key, 5.0f)), Bits(c.value));
    }
    for (const auto& [key, value] : INT_CASES)
    {
        EXPECT_EQ(store->GetInt(key, 5), value) << key;
    }
    for (const auto& [key, value] : STRING_CASES)
    {
        // The fallback is not empty, so the "empty" case shows that a stored empty string differs
        // from a missing key.
        EXPECT_EQ(store->GetString(key, "default"), value) << key;
    }
    EXPECT_EQ(store->GetInt("key with 'quotes' and \xc3\xa9"), 7);
    // 14 floats, 4 ints, 6 strings and the quoted key make 25. A higher count would mean stray
    // keys, a lower one that two entries share a key.
    EXPECT_EQ(store->Keys().size(), std::size(FLOAT_CASES) + std::size(INT_CASES) + std::size(STRING_CASES) + 1);
}

// The file is meant to be read with the sqlite3 tool: the type names, SQLite's own storage classes, floats as the
// exact double of the float, and NaN (which SQLite would turn into NULL) as its bit pattern in text.
TEST_F(PreferencesTest, TheFileHoldsTheDocumentedTable)
{
    {
        auto store = PlayerPreferences::Open(m_folder.Path());
        store->SetInt("level", -42);
        store->SetFloat("volume", 0.1f);
        store->SetFloat("broken", std::bit_cast<float>(std::uint32_t{0xffc12345}));
        store->SetString("name", "Vanilla");
        ASSERT_TRUE(store->Flush());
    }
    RawDatabase raw(File());
    // The size is asserted before any lookup because operator[] on a missing key adds a default
    // row instead of failing.
    std::map<std::string, RawRow> rows = raw.Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows["level"].type, "int");
    EXPECT_EQ(rows["level"].storage, "integer");
    EXPECT_EQ(rows["level"].integer, -42);
    EXPECT_EQ(rows["volume"].type, "float");
    EXPECT_EQ(rows["volume"].storage, "real");
    // The nearest float to 0.1 widens to about 0.10000000149, so comparing with the double 0.1
    // would fail. The cast states the value the column must hold.
    EXPECT_EQ(rows["volume"].real, static_cast<double>(0.1f));
    EXPECT_EQ(rows["broken"].type, "float");
    EXPECT_EQ(rows["broken"].text, "nan:0xffc12345");
    EXPECT_EQ(rows["name"].type, "string");
    EXPECT_EQ(rows["name"].storage, "text");
    EXPECT_EQ(rows["name"].text, "Vanilla");

    // The table refuses a type outside the three, as its declaration says.
    EXPECT_FALSE(raw.Execute("INSERT INTO prefs VALUES ('x', 'bool', 1)", true));
}

TEST_F(PreferencesTest, AKeyTakesTheKindOfItsLastWrite)
{
    {
        // The flush between the two writes puts the int row on disk first, so the string has to
        // replace an existing row and not just an unsaved change.
        auto store = PlayerPreferences::Open(m_folder.Path());
        store->SetInt("k", 3);
        ASSERT_TRUE(store->Flush());
        store->SetString("k", "three");
        ASSERT_TRUE(store->Flush());
    }
    auto store = PlayerPreferences::Open(m_folder.Path());
    EXPECT_EQ(store->GetString("k"), "three");
    // A getter of another kind gives its fallback and does not convert, yet HasKey still reports
    // the key as present.
    EXPECT_EQ(store->GetInt("k", 7), 7);
    EXPECT_EQ(store->GetFloat("k", 1.5f), 1.5f);
    EXPECT_TRUE(store->HasKey("k"));
}

TEST_F(PreferencesTest, DeletesAndDeleteAllPersist)
{
    {
        auto store = PlayerPreferences::Open(m_folder.Path());
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetInt("c", 3);
        ASSERT_TRUE(store->Flush());
        store->DeleteKey("b");
        EXPECT_TRUE(store->HasPendingChanges());
        ASSERT_TRUE(store->Flush());
    }
    {
        auto store = PlayerPreferences::Open(m_folder.Path());
        // The comparison is on exact order as well as content: Keys() is expected in sorted order.
        EXPECT_EQ(store->Keys(), (std::vector<std::string>{"a", "c"}));
        // DeleteAll and a write after it land together: only the later write is left.
        store->DeleteAll();
        store->SetString("d", "after");
        EXPECT_EQ(store->Keys(), (std::vector<std::string>{"d"}));
        ASSERT_TRUE(store->Flush());
    }
    {
        // This time nothing is written after DeleteAll, so the flush has to leave an empty table.
        auto store = PlayerPreferences::Open(m_folder.Path());
        EXPECT_EQ(store->Keys(), (std::vector<std::string>{"d"}));
        store->DeleteAll();
        ASSERT_TRUE(store->Flush());
    }
    EXPECT_TRUE(PlayerPreferences::Open(m_folder.Path())->Keys().empty());
    // Looks past the store at the rows themselves. Rows() reports a failure if the table can't be
    // read, so this also needs the table to exist after being emptied.
    EXPECT_TRUE(RawDatabase(File()).Rows().empty());
}

TEST_F(PreferencesTest, UnflushedWritesNeverReachTheDisk)
{
    {
        auto store = PlayerPreferences::Open(m_folder.Path());
        store->SetInt("a", 1);
        store->SetInt("gone", 9);
        // Sets the state on disk that the rest of the test compares with: "a" is 1 and "gone" is
        // 9.
        ASSERT_TRUE(store->Flush());

        store->SetInt("a", 2);
        store->SetString("b", "new");
        store->DeleteKey("gone");
        EXPECT_EQ(store->GetInt("a"), 2); // memory sees the writes at once
        EXPECT_FALSE(store->HasKey("gone"));
        EXPECT_TRUE(store->HasPendingChanges());

        // A second connection reads the file while the store is still open. It must see "a" as 1
        // although the store already answers 2, must still find "gone", and must not find "b".
        std::map<std::string, RawRow> rows = RawDatabase(File()).Rows();
        EXPECT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows["a"].integer, 1);
        EXPECT_EQ(rows.count("gone"), 1u);
    } // dropped without a flush

    // Closing the store must not flush on its own. After the reopen the overwrite, the new key and
    // the delete are all undone.
    auto store = PlayerPreferences::Open(m_folder.Path());
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetInt("gone"), 9);
}

TEST(PreferencesInMemory, KeepsValuesWithoutAFile)
{
    auto store = PlayerPreferences::InMemory();
    EXPECT_EQ(store->FilePath(), "");
    store->SetFloat("f", 2.5f);
    store->SetString("s", "x");
    store->DeleteKey("s");
    EXPECT_TRUE(store->HasPendingChanges());
    // With no file behind it, Flush still succeeds and clears the pending flag, so callers can
    // treat both kinds of store alike.
    EXPECT_TRUE(store->Flush());
    EXPECT_FALSE(store->HasPendingChanges());
    EXPECT_EQ(store->GetFloat("f"), 2.5f);
    EXPECT_FALSE(store->HasKey("s"));
    EXPECT_EQ(store->Get("missing"), std::nullopt);
}

// ------------------------------------------------------------------------------------------------------------------
// Damaged files and malformed rows
// ------------------------------------------------------------------------------------------------------------------

std::string RealStoreBytes()
{
    // Declared outside the inner scope so the folder outlives the store. The bytes are read before
    // its destructor removes the folder.
    TempFolder folder;
    {
        auto store = PlayerPreferences::Open(folder.Path());
        store->SetInt("x", 1);
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns a string.
        EXPECT_TRUE(store->Flush());
    } // closing checkpoints the log into the main file
    return ReadFile(StoreFile(folder.Path()));
}

std::string GarbageBytes()
{
    std::string bytes(4096, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. The arithmetic
    // wraps modulo 2^32, and the top byte is taken because the low bits of such a generator repeat
    // quickly. The first step gives state 87628868, whose top byte is 5.
    std::uint32_t state = 12345;
    for (char& byte : bytes)
    {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The content is a function and not a string, so the files are built when a test runs and not
// while the cases are being registered. Lambdas without captures convert to this pointer type.
struct DamagedCase
{
    // Also used as the test name suffix, so it must be unique in the list and made of letters,
    // digits or underscores.
    const char* name;
    std::string (*bytes)();
};

// CTest names the cases by this.
void PrintTo(const DamagedCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class DamagedStoreFile : public PreferencesTest, public testing::WithParamInterface<DamagedCase>
{
};

TEST_P(DamagedStoreFile, IsMovedAsideUntouchedAndAFreshStoreStarts)
{
    const std::string damaged = GetParam().bytes();
    WriteFile(File(), damaged);

    // Must exist before Open, since the single error line is written while the store opens.
    Log::Capture log;
    auto store = PlayerPreferences::Open(m_folder.Path());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Engine::LogLevel::Error);
    const std::string& line = log.Lines()[0].text;
    EXPECT_NE(line.find(File()), std::string::npos) << line;
    EXPECT_NE(line.find("moved it aside"), std::string::npos) << line;
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_FALSE(store->HasPendingChanges());

    // Exactly one file is moved aside, and the log line must give its name so that a reader of the
    // log can find it. Its content is then compared byte for byte with what was written.
    const std::vector<std::string> aside = FilesStartingWith(m_folder.Path(), "prefs.sqlite3.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(std::regex_match(aside[0], std::regex(R"(prefs\.sqlite3\.damaged-\d{8}T\d{6}Z)"))) << aside[0];
    EXPECT_NE(line.find(aside[0]), std::string::npos) << line;
    EXPECT_EQ(ReadFile(m_folder / aside[0]), damaged);

    store->SetString("fresh", "yes");
    ASSERT_TRUE(store->Flush());
    // Closes the store before the reopen. Clearing the log drops the line about the damaged file,
    // so the last check covers only the second Open, which must find a healthy file.
    store.reset();
    log.Clear();
    EXPECT_EQ(PlayerPreferences::Open(m_folder.Path())->GetString("fresh"), "yes");
    EXPECT_TRUE(log.Lines().empty());
}

// Each case fails in its own way. TruncatedHeader keeps 40 bytes, so it starts like a real
// database but stops short of SQLite's 100-byte header. The garbage and text files never look like
// a database at all.
INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreFile,
                         testing::Values(DamagedCase{"GarbageBytes", &GarbageBytes},
                                         DamagedCase{"TruncatedHeader", [] { return RealStoreBytes().substr(0, 40); }},
                                         DamagedCase{"TextFile", [] { return std::string("volume=0.8\nmusic=on\n"); }},
                                         DamagedCase{"CorruptPages",
                                                     []
                                                     {
                                                         std::string bytes = RealStoreBytes();
                                                         // Keep the header, scramble every page after the first.
                                                         const std::string garbage = GarbageBytes();
                                                         // 4096 is SQLite's default page size, so the first
                                                         // page, with the header and the schema, stays valid
                                                         // and the damage shows only when later pages are
                                                         // read. Byte 4096 takes garbage[0], byte 4097 takes
                                                         // garbage[1], and so on.
                                                         for (std::size_t i = 4096; i < bytes.size(); ++i)
                                                         {
                                                             bytes[i] = garbage[i % garbage.size()];
                                                         }
                                                         return bytes;
                                                     }},
                                         DamagedCase{"ADatabaseWithAnotherPrefsTable",
                                                     []
                                                     {
                                                         // A healthy SQLite file whose prefs table lacks the
                                                         // key, type and value columns. The inner scope
                                                         // closes the connection before the bytes are read.
                                                         TempFolder folder;
                                                         {
                                                             RawDatabase raw(StoreFile(folder.Path()));
                                                             raw.Execute("CREATE TABLE prefs(name TEXT, setting)");
                                                             raw.Execute("INSERT INTO prefs VALUES ('volume', 3)");
                                                         }
                                                         return ReadFile(StoreFile(folder.Path()));
                                                     }}),
                         [](const testing::TestParamInfo<DamagedCase>& testInfo)
                         { return std::string(testInfo.param.name); });

TEST_F(PreferencesTest, ASecondDamagedFileDoesNotReplaceTheFirstOneAside)
{
    for (const char* text : {"first damaged file", "second damaged file", "third damaged file"})
    {
        // Overwrites the healthy store left by the previous round. That store was closed at the
        // end of the loop body, so no open connection still uses the file.
        WriteFile(File(), text);
        auto store = PlayerPreferences::Open(m_folder.Path());
        store->SetInt("n", 1);
        ASSERT_TRUE(store->Flush());
    }
    std::vector<std::string> contents;
    for (const std::string& name : FilesStartingWith(m_folder.Path(), "prefs.sqlite3.damaged-"))
    {
        // Names carry a time in whole seconds, and these rounds can fall within the same second.
        // The optional number at the end allows for names that would otherwise clash.
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(prefs\.sqlite3\.damaged-\d{8}T\d{6}Z(-\d+)?)"))) << name;
        contents.push_back(ReadFile(m_folder / name));
    }
    // Directory order is unspecified, so the contents are sorted first. The three texts happen to
    // sort in the order they were written.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damaged file", "second damaged file", "third damaged file"}));
}

// Rows written by hand or by another program: the good ones load, each bad one is reported and left on disk.
TEST_F(PreferencesTest, MalformedRowsAreSkippedAndKeptOnDisk)
{
    {
        RawDatabase raw(File());
        // Made by hand with no check on the type column, so rows with an unknown or NULL type can
        // get in. The value column has no declared type, so SQLite keeps each value in the storage
        // class it was written with.
        raw.Execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT, value)");
        // Four good rows and nine bad ones. 3000000000 is above the int limit of 2147483647, 1e300
        // is above the largest float, about 3.4e38, and 0x3f800000 is the bit pattern of 1.0 and
        // so no NaN. The hand typed 2 is stored as an integer but still loads as a float.
        raw.Execute("INSERT INTO prefs VALUES ('good int', 'int', 5), ('good float', 'float', 0.5), "
                    "('hand typed float', 'float', 2), ('good string', 'string', 'yes'), "
                    "('unknown type', 'bool', 1), ('int as text', 'int', 'five'), "
                    "('int too big', 'int', 3000000000), ('float as blob', 'float', x'0000'), "
                    "('float too big', 'float', 1e300), ('bad nan text', 'float', 'nan:0x3f800000'), "
                    "('string as int', 'string', 5), ('null value', 'string', NULL), ('null type', NULL, 1)");
    }
    Log::Capture log;
    auto store = PlayerPreferences::Open(m_folder.Path());
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"good float", "good int", "good string", "hand typed float"}));
    EXPECT_EQ(store->GetInt("good int"), 5);
    EXPECT_EQ(store->GetFloat("good float"), 0.5f);
    EXPECT_EQ(store->GetFloat("hand typed float"), 2.0f);
    EXPECT_EQ(store->GetString("good string"), "yes");

    const std::vector<std::string> skipped = {"unknown type",  "int as text",   "int too big",
                                              "float as blob", "float too big", "bad nan text",
                                              "string as int", "null value",    "null type"};
    // The count and the loop below work together: every bad key is named in the log, and there are
    // no lines beyond those nine.
    ASSERT_EQ(log.Lines().size(), skipped.size());
    for (const std::string& key : skipped)
    {
        const auto texts = log.Texts();
        const bool named =
            std::any_of(texts.begin(), texts.end(),
                        [&](const std::string& text) { return text.find("'" + key + "'") != std::string::npos; });
        EXPECT_TRUE(named) << key;
    }
    // Bad rows alone don't condemn the file; it stays in place and the good rows remain in use.
    EXPECT_TRUE(FilesStartingWith(m_folder.Path(), "prefs.sqlite3.damaged-").empty());

    store->SetInt("unknown type", 1); // a write replaces the bad row; the others stay as they were
    ASSERT_TRUE(store->Flush());
    store.reset();
    std::map<std::string, RawRow> rows = RawDatabase(File()).Rows();
    // Still 13, since the write replaced the row with the same key and the eight other bad rows
    // were not removed by the flush.
    EXPECT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows["unknown type"].type, "int");
    EXPECT_EQ(rows["int as text"].text, "five");
}

// ------------------------------------------------------------------------------------------------------------------
// Permissions and the default folder
// ------------------------------------------------------------------------------------------------------------------

class PermissiveUmask
{
public:
    // umask sets the new mask and returns the old one, which is kept for the destructor. With a
    // mask of 0 the system strips no permission bits, so owner-only modes can come only from the
    // store. The mask belongs to the whole process, so it has to be put back.
    PermissiveUmask() : m_previous(::umask(0)) {}
    ~PermissiveUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

TEST_F(PreferencesTest, FoldersItMakesAndItsFilesAreOwnerOnlyUnderAnyUmask)
{
    // Comes before the store so that the folders and files are created under the open mask, and
    // the mask is restored only after the store has closed.
    const PermissiveUmask anyoneMayWrite;
    const std::string folder = m_folder / "data/nested/scoops";
    auto store = PlayerPreferences::Open(folder);
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Flush());

    EXPECT_EQ(ModeOf(m_folder / "data"), 0700);
    EXPECT_EQ(ModeOf(m_folder / "data/nested"), 0700);
    EXPECT_EQ(ModeOf(folder), 0700);
    // The log and its index exist while the store is open.
    for (const char* name : {"prefs.sqlite3", "prefs.sqlite3-wal", "prefs.sqlite3-shm"})
    {
        // ModeOf gives -1 for a missing path, so this also checks that each file exists.
        EXPECT_EQ(ModeOf(folder + "/" + name), 0600) << name;
    }
}

TEST_F(PreferencesTest, AnExistingFileWithWiderPermissionsIsNarrowed)
{
    {
        auto store = PlayerPreferences::Open(m_folder.Path());
        store->SetInt("a", 1);
        ASSERT_TRUE(store->Flush());
    }
    // Widens the file while no store has it open, as if it had been copied in or changed by hand.
    // The assert makes sure the narrowing below has something to do.
    ASSERT_EQ(::chmod(File().c_str(), 0666), 0);
    const PermissiveUmask anyoneMayWrite;
    auto store = PlayerPreferences::Open(m_folder.Path());
    // The write and flush bring the log file into being, so its mode can be checked while the
    // store is still open.
    store->SetInt("a", 2);
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(ModeOf(File()), 0600);
    EXPECT_EQ(ModeOf(File() + "-wal"), 0600);
}

// Sets or clears an environment variable for one scope.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        if (const char* previous = std::getenv(name))
        {
            // Copied into a string because the pointer from getenv may no longer be valid once the
            // variable is changed.
            m_previous = previous;
        }
        // A null value removes the variable, while "" sets it to an empty string. The folder cases
        // rely on that difference.
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // A variable that wasn't set before is removed again, not left empty.
    ~ScopedVariable() { m_previous ? ::setenv(m_name, m_previous->c_str(), 1) : ::unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive this object; the callers pass literals.
    const char* m_name;
    std::optional<std::string> m_previous;
};

struct FolderCase
{
    const char* name;
    const char* xdgDataHome; // nullptr: unset
    const char* expected;
};

// CTest names the cases by this.
void PrintTo(const FolderCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class DefaultFolder : public testing::TestWithParam<FolderCase>
{
};

TEST_P(DefaultFolder, FollowsXdgDataHomeOrTheHomeFolder)
{
    // HOME is fixed in every case, so the expected paths don't depend on who runs the test, and
    // XdgSet shows that XDG_DATA_HOME wins even when HOME is set.
    const ScopedVariable home("HOME", "/home/player");
    const ScopedVariable xdg("XDG_DATA_HOME", GetParam().xdgDataHome);
    EXPECT_EQ(PlayerPreferences::DefaultFolder(), GetParam().expected);
}

// An empty XDG_DATA_HOME counts as unset: both fall back to .local/share under HOME. In every case
// "scoops" is added at the end, so "/data/player" gives "/data/player/scoops".
INSTANTIATE_TEST_SUITE_P(Environment, DefaultFolder,
                         testing::Values(FolderCase{"XdgSet", "/data/player", "/data/player/scoops"},
                                         FolderCase{"XdgEmpty", "", "/home/player/.local/share/scoops"},
                                         FolderCase{"XdgUnset", nullptr, "/home/player/.local/share/scoops"}),
                         [](const testing::TestParamInfo<FolderCase>& testInfo)
                         { return std::string(testInfo.param.name); });

} // namespace
