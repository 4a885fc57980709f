// The save-data manager over a store: each kind of value round-trips through a save point and the next launch,
// reads of another kind give the default with one error line, sub-keys, the fallback to bare store entries, the
// save points themselves, and the errors for keys no bucket registered.
#include "Core/SaveData/SaveDataTestSupport.h"

#include "Core/SaveData/BucketAudio.h"
#include "Core/SaveData/Vorlen.h"
#include "Engine/Base/Errors.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace
{
using namespace SaveDataTests;
using VLCore::SaveValue;
using VLCore::Vorlen;

using SaveDataManagerTest = ManagerFixture<TestSaveDataInterface>;

// Keys of the buckets that exist without any delegate, in the order of their creation.
const char* const FRAMEWORK_BUCKETS[] = {"BUCKET_DEVICE", "BUCKET_USE_STATS", "BUCKET_DEBUG", "Audio",
                                         "BUCKET_HAPTIC_MANAGER"};

// The order of the vector is part of the check: framework buckets first, then what the delegate
// adds. On an empty store each bucket starts without data and without a pending change, so
// creating the buckets causes no write by itself.
TEST_F(SaveDataManagerTest, CreatesTheFrameworkBucketsThenTheDelegatesInOrder)
{
    std::vector<std::string> keys;
    for (const auto& bucket : Manager().GetBuckets())
    {
        keys.push_back(bucket->GetBucketKey());
        EXPECT_TRUE(bucket->Data().empty());
        EXPECT_FALSE(bucket->NeedsSaveToDisk());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"BUCKET_DEVICE", "BUCKET_USE_STATS", "BUCKET_DEBUG", "Audio",
                                              "BUCKET_HAPTIC_MANAGER", "BUCKET_TEST"}));

    VLCore::SaveDataManager withoutDelegate(Store());
    withoutDelegate.Initialise(nullptr);
    // With a null delegate just the framework buckets remain.
    EXPECT_EQ(withoutDelegate.GetBuckets().size(), 5u);
}

// Follows one value from the default, through the bucket in memory, to the store. Setters change
// the bucket alone; until a save point the store has no entry for it.
TEST_F(SaveDataManagerTest, AFreshInstallGivesDefaultsAndWritesReachTheStoreOnlyAtASavePoint)
{
    EXPECT_EQ(Vorlen::GetInt("test_int", 0), 0);
    EXPECT_EQ(Vorlen::GetLong("test_long", -5), -5);
    EXPECT_EQ(Vorlen::GetFloat("test_float", 1.5f), 1.5f);
    EXPECT_TRUE(Vorlen::GetBool("test_bool", true));
    EXPECT_EQ(Vorlen::GetString("test_string", "none"), "none");
    EXPECT_TRUE(Vorlen::GetList<int>("test_list").empty());

    Vorlen::SetInt("test_int", 3);
    EXPECT_EQ(Vorlen::GetInt("test_int", 0), 3);
    EXPECT_FALSE(Store().HasKey("BUCKET_TEST"));
    Manager().OnPause(false); // resuming is no save point
    EXPECT_FALSE(Store().HasKey("BUCKET_TEST"));
    Manager().OnPause(true);
    EXPECT_TRUE(Store().HasKey("BUCKET_TEST"));
    EXPECT_FALSE(Store().HasPendingChanges()) << "a save point flushes the store";
    for (const char* untouched : FRAMEWORK_BUCKETS)
    {
        // Buckets without a change are skipped at a save point and get no entry, not even an empty
        // one.
        EXPECT_FALSE(Store().HasKey(untouched)) << untouched;
    }
}

TEST_F(SaveDataManagerTest, QuittingAndAnExplicitSaveAreSavePointsToo)
{
    Vorlen::SetInt("test_int", 1);
    Manager().OnQuit();
    EXPECT_TRUE(Store().HasKey("BUCKET_TEST"));
    // Removes the entry behind the manager's back. Without this the check after the next save
    // would pass on the entry left by OnQuit.
    Store().DeleteKey("BUCKET_TEST");
    Vorlen::SetInt("test_int", 2);
    Vorlen::Save();
    EXPECT_TRUE(Store().HasKey("BUCKET_TEST"));
    EXPECT_FALSE(Store().HasPendingChanges());
    // Nothing changed since: the next save point writes nothing.
    Store().DeleteKey("BUCKET_TEST");
    // The bucket still holds the value 2, but its change was cleared by the save before. The entry
    // staying absent shows that the pending change, not the content, decides whether a bucket is
    // written.
    Vorlen::Save();
    EXPECT_FALSE(Store().HasKey("BUCKET_TEST"));
}

// ---------------------------------------------------------------------------------------------------------------
// Round trips: write, pause, the next launch reads the same kind and value.

class IntRoundTrip : public SaveDataManagerTest, public testing::WithParamInterface<std::int32_t>
{
};
// The default 12345 is not among the parameters, so a value lost on the way cannot pass for one
// that was read.
TEST_P(IntRoundTrip, ReadsBackAfterTheNextLaunch)
{
    Vorlen::SetInt("test_int", GetParam());
    PauseAndRestart();
    EXPECT_EQ(Vorlen::GetInt("test_int", 12345), GetParam());
    // The number was turned into text and read again, so its kind comes from the reader's typing
    // by text; each of these parameters has to come back as an Int, the eleven characters of the
    // lowest one included.
    EXPECT_EQ(Manager().GetBucketForKey("test_int")->Find("test_int")->GetKind(), SaveValue::Kind::Int);
}
INSTANTIATE_TEST_SUITE_P(Extremes, IntRoundTrip,
                         testing::Values(0, -1, 1, std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max(), 999999999, -999999999));

class LongRoundTrip : public SaveDataManagerTest, public testing::WithParamInterface<std::int64_t>
{
};
// Longs are stored as strings, which keeps them clear of the reader's number typing: a long of 0
// written as a bare number would come back as an Int, and GetLong refuses an Int.
TEST_P(LongRoundTrip, ReadsBackExactlyAfterTheNextLaunch)
{
    Vorlen::SetLong("test_long", GetParam());
    EXPECT_EQ(*Manager().GetBucketForKey("test_long")->Find("test_long"),
              SaveValue::FromString(std::to_string(GetParam())))
        << "a long is held as its decimal text";
    PauseAndRestart();
    EXPECT_EQ(Vorlen::GetLong("test_long", 7), GetParam());
}
// 4294967296 is 2 to the 32nd, which would become 0 if cut to 32 bits, and 9007199254740993 is 2
// to the 53rd plus 1, which a double cannot hold.
INSTANTIATE_TEST_SUITE_P(Extremes, LongRoundTrip,
                         testing::Values(0, -1, 4294967296LL, 9007199254740993LL,
                                         std::numeric_limits<std::int64_t>::min(),
                                         std::numeric_limits<std::int64_t>::max()));

class FloatRoundTrip : public SaveDataManagerTest, public testing::WithParamInterface<float>
{
};
// Asks for the same bits, although the value may change its kind on the way through the text.
TEST_P(FloatRoundTrip, ReadsBackBitForBitAfterTheNextLaunch)
{
    Vorlen::SetFloat("test_float", GetParam());
    PauseAndRestart();
    const float back = Vorlen::GetFloat("test_float", 12345.0f);
    if (std::isnan(GetParam()))
    {
        EXPECT_TRUE(std::isnan(back));
    }
    else
    {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(GetParam())) << back;
    }
}
// Whole floats take a detour: 1.0f is stored as 1 and returns as an Int, 3e9f as 3000000000, past
// the Int range, and returns as a Long, and GetFloat converts both back. 1e20f has an exponent in
// its text and stays a Float. -0.0f relies on the reader taking "-0" as a Float.
INSTANTIATE_TEST_SUITE_P(Extremes, FloatRoundTrip,
                         testing::Values(std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                                         std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                                         -0.0f, 0.0f, 0.1f, 1.0f, 2.0f, 0.25f, -1.5f, 1e15f, 1e20f, 3.4e38f, 3e9f,
                                         1e-5f, std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity()));

class StringRoundTrip : public SaveDataManagerTest, public testing::WithParamInterface<std::string>
{
};
// An empty string is a value like others: it must come back empty and not as "default".
TEST_P(StringRoundTrip, ReadsBackUnchangedAfterTheNextLaunch)
{
    Vorlen::SetString("test_string", GetParam());
    PauseAndRestart();
    EXPECT_EQ(Vorlen::GetString("test_string", "default"), GetParam());
}
// The NUL is added as a separate std::string because the constructor from a literal stops at the
// first one. \x65 is a plain e, spelled as an escape since an e right after \xA9 would be taken as
// a further hex digit. "12345" must stay text and not turn into a number.
INSTANTIATE_TEST_SUITE_P(Texts, StringRoundTrip,
                         testing::Values(std::string(), std::string("\"\\/\b\f\n\r\t"),
                                         std::string("\x01\x1f\x7f") + std::string(1, '\0') + "end",
                                         std::string("cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65 \xE6\xBC\xA2\xEF\xBF\xBF"),
                                         std::string("\xF0\x9F\x8D\xA6 ice"), std::string("12345"),
                                         std::string(5000, 'x')));

// The lossy counterpart of the round trips above: the single byte FF returns as EF BF BD, the
// UTF-8 form of U+FFFD, while its neighbours are untouched.
TEST_F(SaveDataManagerTest, InvalidUtf8IsWrittenAsReplacementCharacters)
{
    Vorlen::SetString("test_string", "a\xFF"
                                     "b");
    PauseAndRestart();
    EXPECT_EQ(Vorlen::GetString("test_string", ""), "a\xEF\xBF\xBD"
                                                    "b");
}

// A bool has no kind of its own in a bucket; SetBool leaves an Int behind.
TEST_F(SaveDataManagerTest, BoolsAreHeldAsOneOrZeroAndOnlyOneReadsTrue)
{
    Vorlen::SetBool("test_bool", true);
    Vorlen::SetBool("test_sub", false, "off");
    PauseAndRestart();
    EXPECT_EQ(*Manager().GetBucketForKey("test_bool")->Find("test_bool"), SaveValue::FromInt(1));
    EXPECT_TRUE(Vorlen::GetBool("test_bool", false));
    EXPECT_FALSE(Vorlen::GetBool("test_sub", true, "off"));
    // The default is true, so the answer false shows that 2 was read and judged: it is neither
    // taken as true for being nonzero nor rejected in favour of the default.
    Vorlen::SetInt("test_bool", 2);
    EXPECT_FALSE(Vorlen::GetBool("test_bool", true));
}

// The holder's JSON is kept as one string inside the bucket, so at a save point it becomes a
// string within the bucket's own JSON, quotes escaped. The reader has to undo both layers, and the
// caller must ask for the element type that was written.
TEST_F(SaveDataManagerTest, ListsAndTablesRoundTripAsTheirHolderText)
{
    Vorlen::SetList<int>("test_list", {3, 1, 2});
    Vorlen::SetList<std::string>("test_sub", {"cone", "cr\xC3\xA8me"}, "names");
    // The empty inner list checks that nesting keeps its shape and that empty elements are not
    // dropped.
    Vorlen::SetList<std::vector<float>>("test_sub", {{0.5f}, {}}, "nested");
    Vorlen::SetDictionary<std::string, long long>("test_dictionary", {{"a", 1}, {"b", 9007199254740993LL}});
    EXPECT_EQ(*Manager().GetBucketForKey("test_list")->Find("test_list"),
              SaveValue::FromString(R"({"savedList":[3,1,2]})"));
    EXPECT_EQ(*Manager().GetBucketForKey("test_dictionary")->Find("test_dictionary"),
              SaveValue::FromString(R"({"key":["a","b"],"value":[1,9007199254740993]})"));
    PauseAndRestart();
    EXPECT_EQ(Vorlen::GetList<int>("test_list"), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(Vorlen::GetList<std::string>("test_sub", "names"), (std::vector<std::string>{"cone", "cr\xC3\xA8me"}));
    EXPECT_EQ(Vorlen::GetList<std::vector<float>>("test_sub", "nested"), (std::vector<std::vector<float>>{{0.5f}, {}}));
    // The extra parentheses keep the macro from splitting its arguments at the comma between the
    // template arguments.
    EXPECT_EQ((Vorlen::GetDictionary<std::string, long long>("test_dictionary")),
              (std::map<std::string, long long>{{"a", 1}, {"b", 9007199254740993LL}}));
}

// Here the getters for lists and tables turn a failed read into an empty result and a log line, so
// the serialiser's exception does not reach the caller.
TEST_F(SaveDataManagerTest, ListsAndTablesThatDoNotReadGiveEmptyOnesAndNeverRaise)
{
    QuietLog quiet;
    Engine::Log::Capture capture;
    // Three different faults: text that is no JSON, two keys with a single value, and an element
    // of the wrong type in an otherwise valid holder.
    const std::pair<const char*, const char*> damaged[] = {
        {"test_list", "not json"},
        {"test_dictionary", R"({"key":["a","b"],"value":[1]})"},
        {"test_sub", R"({"savedList":["x"]})"},
    };
    for (const auto& [key, text] : damaged)
    {
        // SetString can plant these because lists and tables are held as strings, so the getters
        // find the kind they expect and fail only on the content.
        Vorlen::SetString(key, text);
    }
    EXPECT_TRUE(Vorlen::GetList<int>("test_list").empty());
    EXPECT_TRUE((Vorlen::GetDictionary<std::string, int>("test_dictionary")).empty());
    EXPECT_TRUE(Vorlen::GetList<int>("test_sub").empty());
    // One line for each failed read. Counted before the calls on the unregistered key, so lines
    // from those would not disturb the number.
    EXPECT_EQ(capture.Lines().size(), 3u);

    // SetInt and SetString throw for such a key; the list and table setters do not.
    EXPECT_NO_THROW(Vorlen::SetList<int>("not_registered", {1}));
    EXPECT_NO_THROW((Vorlen::SetDictionary<int, int>("not_registered", {{1, 2}})));
    EXPECT_TRUE(Vorlen::GetList<int>("not_registered").empty());
}

// ---------------------------------------------------------------------------------------------------------------
// Reads of another kind than the value holds

struct MismatchCase
{
    const char* name;
    // Put into the bucket as it is, so it can have a kind that no Vorlen setter would leave under
    // this key.
    SaveValue stored;
    // Reads "test_int" with the given reader; gives the reader's answer as text.
    std::function<std::string()> read;
    // The answer as std::to_string renders it, so floats carry six decimals: 2 reads "2.000000".
    std::string expected;
    // True whenever the reader complains, which is not the same as giving the default: text that
    // is no number read as a long gives 0 and an error line.
    bool logsError;
};

class KindMismatch : public SaveDataManagerTest, public testing::WithParamInterface<MismatchCase>
{
};

// Each case reads once, so both the answer and the number of log lines belong to that single read.
TEST_P(KindMismatch, GivesTheDefaultWithOneErrorLineOrConverts)
{
    // Goes straight to the bucket, since the setters of Vorlen choose the kind themselves.
    Manager().GetBucketForKey("test_int")->Set("test_int", GetParam().stored);
    QuietLog quiet;
    Engine::Log::Capture capture;
    EXPECT_EQ(GetParam().read(), GetParam().expected);
    if (GetParam().logsError)
    {
        // Must hold before front() is called, which is undefined on an empty container.
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines().front().level, Engine::LogLevel::Error);
        // The line has to name the key in quotes, so that a reader of the log can tell which value
        // was of the wrong kind.
        EXPECT_NE(capture.Lines().front().text.find("\"test_int\""), std::string::npos);
    }
    else
    {
        EXPECT_TRUE(capture.Lines().empty());
    }
}

// The default of -7 is not what any case here converts to, so it marks a refused read.
std::string ReadInt()
{
    return std::to_string(Vorlen::GetInt("test_int", -7));
}
// Its default is true, and both bool cases expect "true". Whether the value was converted or
// refused shows in the log lines alone.
std::string ReadBool()
{
    return Vorlen::GetBool("test_int", true) ? "true" : "false";
}
std::string ReadFloat()
{
    return std::to_string(Vorlen::GetFloat("test_int", -7.0f));
}
std::string ReadString()
{
    return Vorlen::GetString("test_int", "default");
}
// The default -7 keeps a refused kind apart from unreadable text, which gives 0.
std::string ReadLong()
{
    return std::to_string(Vorlen::GetLong("test_int", -7));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KindMismatch,
    testing::Values(
        MismatchCase{"IntOfFraction", SaveValue::FromFloat(2.5f), ReadInt, "-7", true},
        MismatchCase{"IntOfWholeFloatConverts", SaveValue::FromFloat(3.0f), ReadInt, "3", false},
        MismatchCase{"IntOfFloatPastTheRange", SaveValue::FromFloat(3e9f), ReadInt, "-7", true},
        MismatchCase{"IntOfNaN", SaveValue::FromFloat(std::numeric_limits<float>::quiet_NaN()), ReadInt, "-7", true},
        MismatchCase{"IntOfLong", SaveValue::FromLong(5'000'000'000LL), ReadInt, "-7", true},
        MismatchCase{"IntOfText", SaveValue::FromString("3"), ReadInt, "-7", true},
        MismatchCase{"IntOfNone", SaveValue(), ReadInt, "-7", true},
        MismatchCase{"IntOfList", SaveValue::FromList({}), ReadInt, "-7", true},
        MismatchCase{"IntOfBoolConverts", SaveValue::FromBool(true), ReadInt, "1", false},
        MismatchCase{"BoolOfText", SaveValue::FromString("true"), ReadBool, "true", true},
        MismatchCase{"BoolOfFloatOneConverts", SaveValue::FromFloat(1.0f), ReadBool, "true", false},
        MismatchCase{"FloatOfIntConverts", SaveValue::FromInt(2), ReadFloat, "2.000000", false},
        MismatchCase{"FloatOfLongConverts", SaveValue::FromLong(999999986991104LL), ReadFloat, "999999986991104.000000",
                     false},
        MismatchCase{"FloatOfNumericTextConverts", SaveValue::FromString(" 2.5 "), ReadFloat, "2.500000", false},
        MismatchCase{"FloatOfOtherText", SaveValue::FromString("two"), ReadFloat, "-7.000000", true},
        MismatchCase{"FloatOfBool", SaveValue::FromBool(true), ReadFloat, "-7.000000", true},
        MismatchCase{"StringOfNumber", SaveValue::FromInt(3), ReadString, "default", true},
        MismatchCase{"LongOfInt", SaveValue::FromInt(3), ReadLong, "-7", true},
        MismatchCase{"LongOfTextThatIsNoNumberIsZero", SaveValue::FromString("lots"), ReadLong, "0", true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// Keys

TEST_F(SaveDataManagerTest, ASubKeyIsAppendedToTheValueKeyAndLeavesTheBareKeyAlone)
{
    Vorlen::SetInt("test_sub", 5, "Speed");
    // The bucket is looked up by the registered key "test_sub", while the entry is stored under
    // the joined "test_subSpeed". Nothing separates the two parts, so the joined name depends on
    // both spellings.
    EXPECT_EQ(*Manager().GetBucketForKey("test_sub")->Find("test_subSpeed"), SaveValue::FromInt(5));
    EXPECT_EQ(Vorlen::GetInt("test_sub", 0, "Speed"), 5);
    // Neither the bare key nor another sub-key sees the value, as each combination is an entry of
    // its own.
    EXPECT_EQ(Vorlen::GetInt("test_sub", 0), 0);
    EXPECT_EQ(Vorlen::GetInt("test_sub", 0, "Other"), 0);
    PauseAndRestart();
    EXPECT_EQ(Vorlen::GetInt("test_sub", 0, "Speed"), 5);
}

// Reading is forgiving and writing is not: a getter returns its default, while setting or deleting
// throws, because there is no bucket to hold the change.
TEST_F(SaveDataManagerTest, KeysThatNoBucketRegisteredReadAsTheDefaultAndCannotBeWritten)
{
    EXPECT_EQ(Vorlen::GetInt("not_registered", 4), 4);
    EXPECT_EQ(Vorlen::GetString("not_registered", "d"), "d");
    EXPECT_EQ(Manager().GetBucketForKey("not_registered"), nullptr);
    EXPECT_THROW(Vorlen::SetInt("not_registered", 1), Engine::NullReferenceError);
    EXPECT_THROW(Vorlen::SetString("not_registered", "x"), Engine::NullReferenceError);
    EXPECT_THROW(Vorlen::SetLong("not_registered", 1), Engine::NullReferenceError);
    EXPECT_THROW(Vorlen::DeleteKey("not_registered"), Engine::NullReferenceError);
    // The bucket key is not a value key either.
    EXPECT_THROW(Vorlen::SetInt("BUCKET_TEST", 1), Engine::NullReferenceError);
    for (const auto& bucket : Manager().GetBuckets())
    {
        // The calls that threw must leave no trace; a bucket marked as changed here would be
        // written at the next save point.
        EXPECT_FALSE(bucket->NeedsSaveToDisk());
    }
}

// A value key leads to exactly one bucket, so a second registration is refused at once instead of
// silently redirecting reads and writes.
TEST_F(SaveDataManagerTest, AValueKeyRegisteredTwiceIsAnErrorAtStartUp)
{
    class Twice : public VLCore::SaveDataInterface
    {
    public:
        // The delegate hands its buckets over as unique_ptr in the given vector, so ownership
        // leaves it here.
        void CreateProjectBuckets(std::vector<std::unique_ptr<VLCore::BucketBase>>& bucketsToAdd) override
        {
            // Another bucket under another key that registers a key BucketAudio owns.
            class Clash : public VLCore::BucketBase
            {
            public:
                void AddKeys(VLCore::KeyBucketTable& keys) override { RegisterKey(keys, "SFX_ENABLED"); }
                std::string GetBucketKey() const override { return "BUCKET_CLASH"; }
            };
            bucketsToAdd.push_back(std::make_unique<Clash>());
        }
    };
    // Declared before the manager so that it outlives it, as the manager is given a plain pointer.
    Twice twice;
    VLCore::SaveDataManager manager(Store());
    EXPECT_THROW(manager.Initialise(&twice), std::invalid_argument);
}

// The last argument of AddBucket decides what happens when the bucket key is already taken. Both
// times the number of buckets stays at six, the five of the framework and the delegate's one.
TEST_F(SaveDataManagerTest, ABucketUnderAnExistingKeyIsIgnoredUnlessReplacementIsAllowed)
{
    BucketTest* original = dynamic_cast<BucketTest*>(Manager().GetBucketForKey("test_int"));
    Vorlen::SetInt("test_int", 1);
    Manager().AddBucket(std::make_unique<BucketTest>(), false);
    EXPECT_EQ(Manager().GetBuckets().size(), 6u);
    // The same pointer as before shows that the existing bucket stayed and the new one was not put
    // in its place.
    EXPECT_EQ(Manager().GetBucketForKey("test_int"), original);

    // Needed before the replacement: the new bucket fills itself from the store, and an unsaved 1
    // would exist in the old bucket alone.
    Vorlen::Save();
    Manager().AddBucket(std::make_unique<BucketTest>(), true);
    EXPECT_EQ(Manager().GetBuckets().size(), 6u);
    EXPECT_NE(Manager().GetBucketForKey("test_int"), nullptr);
    // The replacement stands at the end of the list. Here that is the old bucket's place too,
    // since the delegate's bucket came last.
    EXPECT_EQ(Manager().GetBuckets().back()->GetBucketKey(), "BUCKET_TEST");
    EXPECT_EQ(Vorlen::GetInt("test_int", 0), 1) << "the replacement loaded the stored entry";
}

// ---------------------------------------------------------------------------------------------------------------
// Fallback to bare store entries (values stored directly by earlier versions)

TEST_F(SaveDataManagerTest, AnAbsentValueFallsBackToTheBareStoreEntryOfTheSameKind)
{
    // Written into the store under the value keys themselves, outside any bucket entry; the
    // buckets hold none of these values.
    Store().SetInt("test_int", 9);
    Store().SetFloat("test_float", 0.5f);
    Store().SetString("test_string", "old");
    Store().SetInt("test_bool", 1);
    Store().SetString("test_long", "77");
    EXPECT_EQ(Vorlen::GetInt("test_int", 0), 9);
    EXPECT_EQ(Vorlen::GetInt("test_int", 0, "sub"), 9) << "the fallback reads the bare value key";
    EXPECT_EQ(Vorlen::GetFloat("test_float", 0.0f), 0.5f);
    EXPECT_EQ(Vorlen::GetString("test_string", ""), "old");
    EXPECT_TRUE(Vorlen::GetBool("test_bool", false));
    EXPECT_EQ(Vorlen::GetLong("test_long", 3), 3) << "longs have no fallback";
    // The entry exists but is an Int, and unlike an Int held in a bucket it is not converted to a
    // float.
    EXPECT_EQ(Vorlen::GetFloat("test_int", -1.0f), -1.0f) << "an entry of another kind gives the default";

    // The bare entry stays at 9 in the store, so the answer 4 shows that the bucket is asked
    // first.
    Vorlen::SetInt("test_int", 4);
    EXPECT_EQ(Vorlen::GetInt("test_int", 0), 4) << "once written, the bucket value wins";
}

// ---------------------------------------------------------------------------------------------------------------
// Deleting

TEST_F(SaveDataManagerTest, DeletingAnAbsentKeyLeavesAnEarlierChangePending)
{
    Vorlen::SetInt("test_int", 3);
    // test_float lives in the same bucket as test_int but has no entry. If this call reset the
    // bucket's mark, the 3 set just before would miss the save point and be lost.
    Vorlen::DeleteKey("test_float");
    EXPECT_TRUE(Manager().GetBucketForKey("test_int")->NeedsSaveToDisk());
    PauseAndRestart();
    EXPECT_EQ(Vorlen::GetInt("test_int", 0), 3);

    // Deleting an absent key of an unchanged bucket changes nothing; deleting a present one is a change.
    Vorlen::DeleteKey("test_float");
    EXPECT_FALSE(Manager().GetBucketForKey("test_int")->NeedsSaveToDisk());
    Vorlen::DeleteKey("test_int");
    // Removing a present entry has to mark the bucket, or the stored text would keep the old value
    // and bring it back at the next launch.
    EXPECT_TRUE(Manager().GetBucketForKey("test_int")->NeedsSaveToDisk());
    PauseAndRestart();
    EXPECT_EQ(Vorlen::GetInt("test_int", -1), -1);
}

TEST_F(SaveDataManagerTest, DeleteAllEmptiesEveryBucketAndItsEntryAtOnce)
{
    // The two values lie in different buckets, BUCKET_TEST and Audio, so the entries of both a
    // delegate's and a framework bucket must go.
    Vorlen::SetInt("test_int", 3);
    Vorlen::SetBool("SFX_ENABLED", false);
    Vorlen::Save();
    Store().SetString("unrelated", "kept");
    Manager().DeleteAll();
    // The entries are gone without a save point in between, unlike with the setters and DeleteKey.
    EXPECT_FALSE(Store().HasKey("BUCKET_TEST"));
    EXPECT_FALSE(Store().HasKey("Audio"));
    // The store is not cleared as a whole; entries that belong to no bucket survive.
    EXPECT_TRUE(Store().HasKey("unrelated"));
    EXPECT_EQ(Vorlen::GetInt("test_int", 0), 0);
    for (const auto& bucket : Manager().GetBuckets())
    {
        // Holds for buckets that were empty before as well, so the next save point writes them
        // all.
        EXPECT_TRUE(bucket->NeedsSaveToDisk());
    }
    // That save point stores the emptied buckets, and the next launch must read them as having no
    // values.
    PauseAndRestart();
    EXPECT_EQ(Vorlen::GetInt("test_int", 0), 0);
    EXPECT_TRUE(Vorlen::GetBool("SFX_ENABLED", true));
}

// ---------------------------------------------------------------------------------------------------------------
// Loading

TEST_F(SaveDataManagerTest, APlainEntryLoadsAndADamagedOneLeavesTheOtherBucketsLoading)
{
    Vorlen::SetBool("MUSIC_ENABLED", false);
    Vorlen::Save();
    // Replaces the bucket's entry directly with plain JSON text, then starts again so that the
    // buckets load from it.
    Store().SetString("BUCKET_TEST", R"({"test_int":8, "test_string":"plain"})");
    Start();
    EXPECT_EQ(Vorlen::GetInt("test_int", 0), 8);
    EXPECT_EQ(Vorlen::GetString("test_string", ""), "plain");

    QuietLog quiet;
    Engine::Log::Capture capture;
    // Lacks the closing brace. The entry is refused as a whole: test_int reads as 0 and not as the
    // 8 that stands complete before the cut.
    Store().SetString("BUCKET_TEST", "{\"test_int\":8");
    Start();
    EXPECT_EQ(Vorlen::GetInt("test_int", 0), 0);
    EXPECT_FALSE(Vorlen::GetBool("MUSIC_ENABLED", true)) << "the other buckets load as usual";
    // One damaged bucket gives one line, and that line names the bucket's key so the entry can be
    // found.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines().front().text.find("\"BUCKET_TEST\""), std::string::npos);
}

// Uses a folder of its own rather than the fixture, because the store has to be closed and opened
// again in the middle. Calls go to the manager directly, whose methods take the sub-key as second
// argument, empty here.
TEST(SaveDataOnDisk, ValuesSurviveTheStoreBeingClosedAndOpenedAgain)
{
    // The folder and the delegate are declared outside the inner block so that they last for both
    // stores.
    TemporaryFolder folder;
    TestSaveDataInterface delegate;
    {
        auto store = Engine::PlayerPreferences::Open(folder.Path().string());
        // An empty path means the store has no file, so nothing could survive closing it and the
        // test is skipped instead of failing.
        if (store->FilePath().empty())
        {
            GTEST_SKIP() << "this build's store keeps to memory";
        }
        VLCore::SaveDataManager manager(*store);
        manager.Initialise(&delegate);
        manager.SetLong("test_long", "", 9007199254740993LL);
        manager.SetString("test_string", "", "cr\xC3\xA8me \xF0\x9F\x8D\xA6");
        // The values must reach the disk here. At the end of the block the manager goes before the
        // store it refers to, since locals are destroyed in reverse order.
        manager.OnPause(true);
    }
    // Opened only after the first store is gone, so what is read below can come from the folder
    // alone.
    auto store = Engine::PlayerPreferences::Open(folder.Path().string());
    VLCore::SaveDataManager manager(*store);
    manager.Initialise(&delegate);
    EXPECT_EQ(manager.GetLong("test_long", "", 0), 9007199254740993LL);
    EXPECT_EQ(manager.GetString("test_string", "", ""), "cr\xC3\xA8me \xF0\x9F\x8D\xA6");
}

} // namespace
