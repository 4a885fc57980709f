// The stored form of a bucket and what loading does with entries that do not decode: every cut-short, bit-flipped
// and random entry loads without a crash, is kept aside whenever it fails, and leaves the bucket empty.
#include "Core/SaveData/JsonSerializer.h"
#include "Core/SaveData/SaveDataTestSupport.h"
#include "Core/SaveData/StoredBucket.h"
#include "Engine/Data/Base64.h"
#include "Engine/Data/Gzip.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

namespace
{
using namespace SaveDataTests;
using VLCore::JsonSerializer;
using VLCore::SaveValue;
using VLCore::StoredBucket;

// The values are picked so that a round trip can be compared for exact equality: 0.25 has an exact
// binary form, the text mixes two-byte and four-byte UTF-8 characters, and the long number is held
// as text.
SaveValue::Table SampleTable()
{
    return {
        {"test_int", SaveValue::FromInt(3)},
        {"test_float", SaveValue::FromFloat(0.25f)},
        {"test_string", SaveValue::FromString("cr\xC3\xA8me \xF0\x9F\x8D\xA6")},
        {"test_long", SaveValue::FromString("12345678901234")},
    };
}

TEST(StoredBucket, TheCompressedFormHoldsTheTableAsBase64Gzip)
{
    const std::optional<std::string> entry = StoredBucket::Encode(SampleTable());
    ASSERT_TRUE(entry.has_value());
    const std::optional<SaveValue> outer = JsonSerializer::JsonDecode(*entry);
    ASSERT_TRUE(outer && outer->AsTable());
    const SaveValue::Table& members = *outer->AsTable();
    // An exact count, so adding a member to the stored form fails here even when the three members
    // below are still right.
    EXPECT_EQ(members.size(), 3u);
    EXPECT_EQ(members.at("version"), SaveValue::FromString("0.0.1.0"));
    EXPECT_EQ(members.at("compressed"), SaveValue::FromBool(true));
    // The layers come off from the outside in: Base64 text to gzip bytes, then gzip bytes to JSON
    // text.
    const std::optional<std::string> inner =
        Engine::Gzip::Decompress(*Engine::Base64::Decode(*members.at("data").AsString()));
    ASSERT_TRUE(inner.has_value());
    // The comparison is between texts, not tables, so the inner layer has to be exactly what
    // JsonEncode writes for this table.
    EXPECT_EQ(*inner, *JsonSerializer::JsonEncode(SaveValue::FromTable(SampleTable())));

    const StoredBucket::Decoded decoded = StoredBucket::Decode(*entry);
    ASSERT_TRUE(decoded.data.has_value());
    EXPECT_EQ(*decoded.data, SampleTable());
}

// In the second case "compressed" is false, so "data" is an ordinary value and "x" is not tried as
// Base64. The third shows that an empty object is a good entry: the result holds an empty table,
// which differs from holding no table at all.
TEST(StoredBucket, ReadsThePlainFallbackForm)
{
    // An object without "compressed": true is the table itself.
    const std::pair<std::string, SaveValue::Table> cases[] = {
        {R"({"test_int":3, "test_string":"x"})",
         {{"test_int", SaveValue::FromInt(3)}, {"test_string", SaveValue::FromString("x")}}},
        {R"({"compressed":false, "data":"x"})",
         {{"compressed", SaveValue::FromBool(false)}, {"data", SaveValue::FromString("x")}}},
        {"{}", {}},
    };
    for (const auto& [entry, table] : cases)
    {
        const StoredBucket::Decoded decoded = StoredBucket::Decode(entry);
        ASSERT_TRUE(decoded.data.has_value()) << entry;
        EXPECT_EQ(*decoded.data, table);
    }
}

TEST(StoredBucket, NamesWhyAnEntryDoesNotDecode)
{
    // The data goes between the quotes unescaped. That works because neither Base64 text nor "***"
    // contains a quote or a backslash, so the outer JSON stays valid and the failure comes from
    // the data.
    const auto wrap = [](const std::string& data)
    { return R"({"version":"0.0.1.0", "compressed":true, "data":")" + data + "\"}"; };
    // Builds sound Base64 and gzip layers around the given bytes, so that decoding gets as far as
    // the inner text before it fails.
    const auto gzipBase64 = [](const std::string& bytes)
    { return Engine::Base64::Encode(*Engine::Gzip::Compress(bytes)); };
    // The cases run from the outermost layer inwards, and an entry passes the checks before the
    // one it is meant to fail. "[1, 2]" is valid JSON but no object; "plain bytes" survives Base64
    // but lacks a gzip header; the byte FF cannot occur in UTF-8. A missing "data" and a numeric
    // one share one message.
    const std::pair<std::string, std::string> cases[] = {
        {"not json", "the entry is not JSON"},
        {"[1, 2]", "the entry is not a JSON object"},
        {R"({"compressed":true})", "the entry has no \"data\" text"},
        {R"({"compressed":true, "data":5})", "the entry has no \"data\" text"},
        {wrap("***"), "the data is not Base64"},
        {wrap(Engine::Base64::Encode("plain bytes")), "the data is not a gzip stream"},
        {wrap(gzipBase64("{\"a\":\"\xFF\"}")), "the data is not UTF-8 text"},
        {wrap(gzipBase64("{\"a\":")), "the data is not JSON"},
        {wrap(gzipBase64("[3]")), "the data is not a JSON object"},
    };
    for (const auto& [entry, why] : cases)
    {
        const StoredBucket::Decoded decoded = StoredBucket::Decode(entry);
        EXPECT_FALSE(decoded.data.has_value()) << entry;
        EXPECT_EQ(decoded.failure, why) << entry;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Damaged entries through a bucket's load

class DamagedEntries : public testing::Test
{
protected:
    // Loads `entry` as the stored entry of a fresh bucket and checks the promise of the load: a good entry becomes
    // the table; a bad one is kept aside word for word, reported once by name, and the bucket starts empty and
    // unchanged.
    void LoadAndCheck(const std::string& entry)
    {
        // A new store for every call, so a copy set aside by an earlier entry cannot be counted
        // for this one.
        auto store = Engine::PlayerPreferences::InMemory();
        store->SetString(BucketTest::BUCKET_KEY, entry);
        BucketTest bucket;
        // The capture begins just before the load, so the lines checked below are those the load
        // wrote.
        Engine::Log::Capture capture;
        bucket.LoadFromDisk(*store);

        // Decode itself says whether the entry is good, because a flipped or random entry may
        // happen to decode. This helper therefore checks what the bucket does with either answer;
        // Decode's own answers are checked in the tests above.
        const StoredBucket::Decoded expected = StoredBucket::Decode(entry);
        EXPECT_FALSE(bucket.NeedsSaveToDisk());
        EXPECT_EQ(store->GetString(BucketTest::BUCKET_KEY), entry) << "the entry stays in place";
        std::vector<std::string> asideKeys;
        for (const std::string& key : store->Keys())
        {
            if (key.starts_with("BUCKET_TEST.damaged-"))
            {
                asideKeys.push_back(key);
            }
        }
        // An empty entry counts as nothing stored: no copy, no log line, an empty table. The
        // expression below tests for it before touching expected.data, which may hold no table in
        // that case.
        if (entry.empty() || expected.data)
        {
            EXPECT_TRUE(asideKeys.empty());
            EXPECT_TRUE(capture.Lines().empty());
            EXPECT_EQ(bucket.Data(), entry.empty() ? SaveValue::Table{} : *expected.data);
            return;
        }
        // Reached only by entries that fail to decode. The tests read the count afterwards to show
        // that their loops really took this path.
        ++m_failures;
        EXPECT_TRUE(bucket.Data().empty());
        // An ASSERT, because front() below needs an element. It leaves this helper but not the
        // calling test, which goes on with its next entry.
        ASSERT_EQ(asideKeys.size(), 1u);
        // Static so that the pattern is compiled once for thousands of calls. regex_match must
        // cover the whole key: eight digits, a T, six digits and a Z, with nothing after them.
        static const std::regex ASIDE_KEY(R"(BUCKET_TEST\.damaged-\d{8}T\d{6}Z)");
        EXPECT_TRUE(std::regex_match(asideKeys.front(), ASIDE_KEY)) << asideKeys.front();
        EXPECT_EQ(store->GetString(asideKeys.front()), entry);
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines().front().level, Engine::LogLevel::Error);
        EXPECT_NE(capture.Lines().front().text.find("\"BUCKET_TEST\""), std::string::npos);
        EXPECT_NE(capture.Lines().front().text.find(asideKeys.front()), std::string::npos);
    }

    // Silences the echo for the whole test. Captures still receive the lines, which LoadAndCheck
    // depends on.
    QuietLog m_quiet;
    int m_failures = 0;
};

TEST_F(DamagedEntries, EveryCutShortEntryLoadsWithoutACrash)
{
    const std::string entry = *StoredBucket::Encode(SampleTable());
    // Length 0 takes the empty-entry path and adds no failure; the uncut entry is never loaded,
    // since the loop stops one short of it.
    for (std::size_t length = 0; length < entry.size(); ++length)
    {
        // LoadAndCheck's messages do not say which cut they belong to, so the trace adds the
        // length.
        SCOPED_TRACE(length);
        LoadAndCheck(entry.substr(0, length));
    }
    // Checked before the plain form is cut, because the second loop adds to the same counter.
    EXPECT_GT(m_failures, static_cast<int>(entry.size()) / 2);
    const std::string plain = *JsonSerializer::JsonEncode(SaveValue::FromTable(SampleTable()));
    for (std::size_t length = 0; length < plain.size(); ++length)
    {
        SCOPED_TRACE(length);
        LoadAndCheck(plain.substr(0, length));
    }
}

TEST_F(DamagedEntries, EveryBitFlipLoadsWithoutACrash)
{
    const std::string entry = *StoredBucket::Encode(SampleTable());
    for (std::size_t bit = 0; bit < entry.size() * 8; ++bit)
    {
        SCOPED_TRACE(bit);
        std::string flipped = entry;
        // Bit 19, for example, is in byte 2 with mask 1 << 3, which is 8. Every round starts from
        // a fresh copy, so exactly one bit differs from the good entry.
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        LoadAndCheck(flipped);
    }
    // No higher bound is asked for, because some flips leave a readable entry. Turning the "c" of
    // "compressed" into "b" makes the object a plain table, which decodes.
    EXPECT_GT(m_failures, 0);
}

TEST_F(DamagedEntries, RandomEntriesLoadWithoutACrash)
{
    // A fixed seed gives the same sequence in every run, so a failing index can be run again.
    std::mt19937 random(20261223);
    const std::string alphabet = "{}[]:,\"\\ 0123456789.eE+-truefalsnNaIiy/bu";
    const std::string entry = *StoredBucket::Encode(SampleTable());
    for (int i = 0; i < 2000; ++i)
    {
        std::string text(random() % 64, '\0');
        for (char& c : text)
        {
            // Even rounds use arbitrary bytes. Odd rounds draw from characters common in JSON,
            // which get further into the parser before failing.
            c = i % 2 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        }
        if (i % 5 == 0)
        {
            // A real entry with a random run written over part of it.
            std::string spliced = entry;
            const std::size_t at = random() % spliced.size();
            // The run replaces as many characters as are left and any remainder lengthens the
            // entry: with 200 characters, a start at 190 and a run of 40, ten are replaced and the
            // result has 230.
            spliced.replace(at, std::min(text.size(), spliced.size() - at), text);
            text = spliced;
        }
        SCOPED_TRACE(i);
        LoadAndCheck(text);
    }
}

TEST_F(DamagedEntries, TheSameDamagedEntryIsKeptAsideOnceAcrossStarts)
{
    auto store = Engine::PlayerPreferences::InMemory();
    store->SetString(BucketTest::BUCKET_KEY, "{broken");
    // Loading leaves the damaged entry in place, so every start meets it again and has to
    // recognise that a copy exists. The two keys expected below are the entry and that one copy.
    for (int start = 0; start < 3; ++start)
    {
        BucketTest bucket;
        bucket.LoadFromDisk(*store);
    }
    EXPECT_EQ(store->Keys().size(), 2u);

    // Once written, the bucket replaces the damaged entry; the copy stays.
    BucketTest bucket;
    bucket.LoadFromDisk(*store);
    // The change is what gives SaveToDisk something to write; the load alone leaves the bucket
    // unchanged.
    bucket.Set("test_int", SaveValue::FromInt(1));
    bucket.SaveToDisk(*store);
    EXPECT_EQ(store->Keys().size(), 2u);
    EXPECT_NE(store->GetString(BucketTest::BUCKET_KEY), "{broken");
}

TEST_F(DamagedEntries, ANumberUnderTheBucketKeyIsKeptAsideInItsKind)
{
    auto store = Engine::PlayerPreferences::InMemory();
    store->SetInt(BucketTest::BUCKET_KEY, 42);
    BucketTest bucket;
    bucket.LoadFromDisk(*store);
    EXPECT_TRUE(bucket.Data().empty());
    // The copy's key ends in a time that the test cannot know beforehand, so it is found by its
    // prefix and counted.
    int kept = 0;
    for (const std::string& key : store->Keys())
    {
        if (key.starts_with("BUCKET_TEST.damaged-"))
        {
            EXPECT_EQ(store->GetInt(key), 42);
            ++kept;
        }
    }
    EXPECT_EQ(kept, 1);
}

} // namespace
