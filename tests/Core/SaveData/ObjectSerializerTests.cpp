// The engine's object-to-JSON serialiser behind save-data lists and tables: the holder shapes, each element kind
// round-tripping, and input that does not fit the asked type.
#include "Core/SaveData/SaveDataDictionary.h"
#include "Core/SaveData/SaveDataList.h"
#include "Engine/Data/ObjectSerializer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace
{
using Engine::ObjectSerializer;
using VLCore::SaveDataDictionary;
using VLCore::SaveDataList;

// Callers name T explicitly when they pass a braced list, because a template argument cannot be
// deduced from one. A text that does not fit throws out of here and fails the calling test.
template <typename T>
std::vector<T> RoundTrip(const std::vector<T>& list)
{
    return ObjectSerializer::FromJson<SaveDataList<T>>(ObjectSerializer::ToJson(SaveDataList<T>{list})).m_savedList;
}

TEST(ObjectSerializer, WritesTheHolderShapes)
{
    // No space follows the comma here, unlike in JsonSerializer's output. The member is written as
    // savedList although the field is m_savedList, so the stored name does not follow the C++ one.
    EXPECT_EQ(ObjectSerializer::ToJson(SaveDataList<int>{{1, 2}}), R"({"savedList":[1,2]})");
    EXPECT_EQ(ObjectSerializer::ToJson(SaveDataList<std::string>{}), R"({"savedList":[]})");
    // A table is stored as two parallel arrays: the value at index 0 belongs to the key at index
    // 0, so "a" goes with true.
    EXPECT_EQ(ObjectSerializer::ToJson(SaveDataDictionary<std::string, bool>{{"a", "b"}, {true, false}}),
              R"({"key":["a","b"],"value":[true,false]})");
}

TEST(ObjectSerializer, EveryElementKindRoundTrips)
{
    EXPECT_EQ(RoundTrip<int>({0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}),
              (std::vector<int>{0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}));
    EXPECT_EQ(RoundTrip<long long>({std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()}),
              (std::vector<long long>{std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()}));
    EXPECT_EQ(RoundTrip<bool>({true, false}), (std::vector<bool>{true, false}));
    EXPECT_EQ(RoundTrip<std::string>({"", "cr\xC3\xA8me \xF0\x9F\x8D\xA6", "\"\\\n"}),
              (std::vector<std::string>{"", "cr\xC3\xA8me \xF0\x9F\x8D\xA6", "\"\\\n"}));
    EXPECT_EQ(RoundTrip<std::vector<int>>({{1}, {}, {2, 3}}), (std::vector<std::vector<int>>{{1}, {}, {2, 3}}));
    // 1e300 is far beyond float's range, so doubles that passed through float on the way would
    // come back as infinity.
    EXPECT_EQ(RoundTrip<double>({0.1, 1e300, -2.5}), (std::vector<double>{0.1, 1e300, -2.5}));

    const std::vector<float> floats = {0.1f,
                                       -0.0f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    const std::vector<float> back = RoundTrip(floats);
    // Guards the indexing below: a shorter result would otherwise be read past its end.
    ASSERT_EQ(back.size(), floats.size());
    for (std::size_t i = 0; i < floats.size(); ++i)
    {
        // Compares bits so that -0.0f coming back as 0.0f is noticed.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back[i]), std::bit_cast<std::uint32_t>(floats[i])) << floats[i];
    }
    // Kept out of the list above because a NaN's bits need not survive, only the fact that it is
    // one.
    EXPECT_TRUE(std::isnan(RoundTrip<float>({std::numeric_limits<float>::quiet_NaN()}).at(0)));
}

// Elements are not converted to the asked type: 1.5 is not truncated, "1" not parsed and true not
// taken as 1. 2147483648 is one more than an int holds and is refused rather than wrapped.
TEST(ObjectSerializer, RefusesTextThatDoesNotFit)
{
    const char* cases[] = {
        "",
        "not json",
        "[1,2]",
        R"({"savedList":"x"})",
        R"({"savedList":[1.5]})",
        R"({"savedList":["1"]})",
        R"({"savedList":[2147483648]})",
        R"({"savedList":[true]})",
        R"({"savedList":[null]})",
        R"({"savedList":[[1]]})",
    };
    for (const char* text : cases)
    {
        EXPECT_THROW(ObjectSerializer::FromJson<SaveDataList<int>>(text), ObjectSerializer::Error) << text;
    }
    // A member the text lacks keeps its default; unknown members are ignored.
    EXPECT_TRUE(ObjectSerializer::FromJson<SaveDataList<int>>(R"({"other":1})").m_savedList.empty());
}

} // namespace
