// The framework's JSON writer and reader: the writer's exact text (it is the stored format), the reader's typing
// of numbers by their text, what it refuses, and the depth limit that keeps any input from exhausting the stack.
#include "Core/SaveData/JsonSerializer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace
{
using VLCore::JsonSerializer;
using VLCore::SaveValue;

// Takes the text by value and moves it on. A literal passed straight in is converted from a C
// string and so ends at its first NUL; a case that needs a NUL byte has to build its std::string
// with an explicit length.
SaveValue Str(std::string text)
{
    return SaveValue::FromString(std::move(text));
}

// ---------------------------------------------------------------------------------------------------------------
// Writer

struct EncodeCase
{
    // Becomes the suffix of the test's name through the lambda given to each suite, so it must be
    // unique within its suite and hold letters, digits and underscores only, as GoogleTest
    // demands.
    const char* name;
    SaveValue value;
    // Compared byte for byte, so spacing counts as well as content.
    std::string expected;
};

class WriterOutput : public testing::TestWithParam<EncodeCase>
{
};

// One body serves the shape, string and number suites below; a new case for the writer's text
// needs only a new row in one of them.
TEST_P(WriterOutput, IsExactly)
{
    const std::optional<std::string> text = JsonSerializer::JsonEncode(GetParam().value);
    // Stops here when the writer refuses the value, because the next line dereferences the
    // optional.
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, GetParam().expected);
}

// The spacing is part of the format: a comma is followed by one space, a colon by none, and
// brackets and braces hug their contents. A default-constructed SaveValue is written as null.
INSTANTIATE_TEST_SUITE_P(
    Shapes, WriterOutput,
    testing::Values(
        EncodeCase{"EmptyTable", SaveValue::FromTable({}), "{}"},
        EncodeCase{"EmptyList", SaveValue::FromList({}), "[]"},
        EncodeCase{"TableMembers",
                   SaveValue::FromTable({{"a", SaveValue::FromInt(1)}, {"b", Str("x")}, {"c", SaveValue()}}),
                   R"({"a":1, "b":"x", "c":null})"},
        EncodeCase{"ListElements",
                   SaveValue::FromList({SaveValue::FromInt(1), SaveValue::FromBool(true), SaveValue::FromBool(false),
                                        SaveValue(), Str("s")}),
                   R"([1, true, false, null, "s"])"},
        EncodeCase{"Nested",
                   SaveValue::FromTable({{"l", SaveValue::FromList({SaveValue::FromInt(1),
                                                                    SaveValue::FromList({SaveValue::FromInt(2)})})}}),
                   R"({"l":[1, [2]]})"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Output is pure ASCII: anything outside the printable range becomes an escape, and the slash
// stays bare. U+1F366 shows the surrogate split: less 0x10000 it is 0xF366, whose upper bits 0x3C
// give d83c and whose lower ten bits 0x366 give df66. In the invalid case FF, E6 BC and C0 AF are
// one, two and two bad bytes, hence five replacements. The adjacent literals there are split
// because a hex escape swallows following hex digits: \xFF directly before b would be read as one
// longer escape.
INSTANTIATE_TEST_SUITE_P(
    Strings, WriterOutput,
    testing::Values(EncodeCase{"Empty", Str(""), R"("")"},
                    EncodeCase{"QuoteBackslashSlash", Str("q\"b\\s/"), R"("q\"b\\s/")"},
                    EncodeCase{"TwoCharacterEscapes", Str("\b\f\n\r\t"), R"("\b\f\n\r\t")"},
                    EncodeCase{"PrintableAsciiAsItself", Str(" ~Az09{}"), R"(" ~Az09{}")"},
                    EncodeCase{"OtherControlCharacters", Str(std::string("\x01\x1f\x7f", 3) + std::string(1, '\0')),
                               R"("\u0001\u001f\u007f\u0000")"},
                    EncodeCase{"NonAsciiLowerCaseHex", Str("cr\xC3\xA8me \xE6\xBC\xA2\xEF\xBF\xBF"),
                               R"("cr\u00e8me \u6f22\uffff")"},
                    EncodeCase{"BeyondTheBmpAsSurrogates", Str("\xF0\x9F\x8D\xA6"), R"("\ud83c\udf66")"},
                    EncodeCase{"InvalidUtf8OneReplacementPerByte",
                               Str("a\xFF"
                                   "b\xE6\xBC"
                                   "c\xC0\xAF"),
                               R"("a\ufffdb\ufffd\ufffdc\ufffd\ufffd")"},
                    EncodeCase{"EncodedSurrogateIsInvalid", Str("\xED\xA0\x80"), R"("\ufffd\ufffd\ufffd")"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Integers keep all their digits, while floats are cut to 15 significant ones, enough to show the
// float's true value: 0.1f appears as 0.100000001490116 and 1e15f as 999999986991104. A whole
// float has no decimal point, so its text is the same as an integer's and the reader gives it back
// as an Int or a Long. NaN and the infinities are bare words, which standard JSON does not have
// but the reader below accepts.
INSTANTIATE_TEST_SUITE_P(
    Numbers, WriterOutput,
    testing::Values(
        EncodeCase{"IntZero", SaveValue::FromInt(0), "0"}, EncodeCase{"IntMinusOne", SaveValue::FromInt(-1), "-1"},
        EncodeCase{"IntMax", SaveValue::FromInt(std::numeric_limits<std::int32_t>::max()), "2147483647"},
        EncodeCase{"IntMin", SaveValue::FromInt(std::numeric_limits<std::int32_t>::min()), "-2147483648"},
        EncodeCase{"LongMaxExactDigits", SaveValue::FromLong(std::numeric_limits<std::int64_t>::max()),
                   "9223372036854775807"},
        EncodeCase{"FloatOne", SaveValue::FromFloat(1.0f), "1"},
        EncodeCase{"FloatTwo", SaveValue::FromFloat(2.0f), "2"},
        EncodeCase{"FloatQuarter", SaveValue::FromFloat(0.25f), "0.25"},
        EncodeCase{"FloatTenth", SaveValue::FromFloat(0.1f), "0.100000001490116"},
        EncodeCase{"FloatMinusOneAndAHalf", SaveValue::FromFloat(-1.5f), "-1.5"},
        EncodeCase{"Float1e15", SaveValue::FromFloat(1e15f), "999999986991104"},
        EncodeCase{"Float1e20", SaveValue::FromFloat(1e20f), "1.00000002004088E+20"},
        EncodeCase{"FloatMax", SaveValue::FromFloat(std::numeric_limits<float>::max()), "3.40282346638529E+38"},
        EncodeCase{"FloatLowest", SaveValue::FromFloat(std::numeric_limits<float>::lowest()), "-3.40282346638529E+38"},
        EncodeCase{"FloatDenormMin", SaveValue::FromFloat(std::numeric_limits<float>::denorm_min()),
                   "1.40129846432482E-45"},
        EncodeCase{"FloatSmall", SaveValue::FromFloat(1e-5f), "9.99999974737875E-06"},
        EncodeCase{"FloatNegativeZero", SaveValue::FromFloat(-0.0f), "-0"},
        EncodeCase{"FloatNaN", SaveValue::FromFloat(std::numeric_limits<float>::quiet_NaN()), "NaN"},
        EncodeCase{"FloatInfinity", SaveValue::FromFloat(std::numeric_limits<float>::infinity()), "Infinity"},
        EncodeCase{"FloatMinusInfinity", SaveValue::FromFloat(-std::numeric_limits<float>::infinity()), "-Infinity"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Takes doubles directly, so the rounding can be tested with values that no float holds.
TEST(WriterNumberFormat, FifteenSignificantDigitsInTheGeneralFormat)
{
    // Fixed notation from 1E-05 exclusive up to 15 integer digits, scientific with at least two exponent digits
    // beyond.
    const std::pair<double, const char*> cases[] = {
        {1e20, "1E+20"},
        {1e15, "1E+15"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E+15"},
        {999999999999999.9, "1E+15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e-7, "1.5E-07"},
        {1e100, "1E+100"},
        {-2.5e-300, "-2.5E-300"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {100.0, "100"},
        {0.0, "0"},
    };
    // Rounding comes before the choice of notation: 999999999999999.9 has 15 integer digits, but
    // rounded to 15 significant digits it becomes 10 to the 15th and is written 1E+15.
    // 1234567890123456 has one digit too many and turns into 1.23456789012346E+15, its last kept
    // digit rounded up from 5 to 6.
    for (const auto& [value, expected] : cases)
    {
        EXPECT_EQ(JsonSerializer::FormatNumber(value), expected) << value;
    }
}

// Builds the nesting as values rather than text, since the writer has to guard its own descent
// independently of the reader.
TEST(Writer, RefusesNestingPastTheDepthLimit)
{
    SaveValue value = SaveValue::FromInt(1);
    // After the loop the number sits inside exactly MAX_DEPTH lists. The number itself does not
    // count as a level, which is why this value is still accepted.
    for (int depth = 0; depth < JsonSerializer::MAX_DEPTH; ++depth)
    {
        value = SaveValue::FromList({value});
    }
    EXPECT_TRUE(JsonSerializer::JsonEncode(value).has_value());
    // One more list around the same value crosses the limit, and the writer answers with an empty
    // optional rather than with cut-off text.
    EXPECT_FALSE(JsonSerializer::JsonEncode(SaveValue::FromList({value})).has_value());
}

// ---------------------------------------------------------------------------------------------------------------
// Reader

struct DecodeCase
{
    const char* name;
    std::string text;
    // Its kind matters as much as its value: FromInt(1) and FromLong(1) are different
    // expectations.
    SaveValue expected;
};

class ReaderValue : public testing::TestWithParam<DecodeCase>
{
};

// Checks the kind before the value, then compares floats by their bits and everything else with
// SaveValue's own equality. That bitwise path covers a float at the top level only; one inside a
// list, as in the MinusInfinity case, goes through the equality at the end.
TEST_P(ReaderValue, Is)
{
    const std::optional<SaveValue> value = JsonSerializer::JsonDecode(GetParam().text);
    ASSERT_TRUE(value.has_value()) << GetParam().text;
    const SaveValue& expected = GetParam().expected;
    // Must stop the test on a mismatch: the float branch dereferences value->AsFloat() after
    // testing only the expected side for null, which is valid just because both kinds are known to
    // be equal.
    ASSERT_EQ(value->GetKind(), expected.GetKind()) << SaveValue::KindName(value->GetKind());
    if (expected.AsFloat() != nullptr)
    {
        // Bit for bit: the sign of zero and NaN count.
        const float actual = *value->AsFloat();
        // NaN has many bit patterns and the text "NaN" carries none of them, so being a NaN at all
        // is what is asked.
        if (std::isnan(*expected.AsFloat()))
        {
            EXPECT_TRUE(std::isnan(actual));
        }
        else
        {
            // An ordinary comparison would take -0.0f and 0.0f as equal and so miss a lost sign.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(actual), std::bit_cast<std::uint32_t>(*expected.AsFloat()))
                << actual;
        }
        // The float is fully judged by now; the general equality below must not see it, as a NaN
        // does not equal itself under ordinary float comparison.
        return;
    }
    EXPECT_EQ(*value, expected);
}

constexpr float INF = std::numeric_limits<float>::infinity();

// The text decides the kind, its length included. "0000000001" is an Int, while "000000000001",
// with twelve characters, is a Long although its value is 1 too. "-2147483648" has eleven
// characters, is in range and stays an Int; one further down becomes a Long. A point or an
// exponent makes a Float, so "2.0" differs from "2". "-0" is a Float as well, since an integer
// could not keep the sign. Floats out of range go to infinity or zero instead of being refused.
INSTANTIATE_TEST_SUITE_P(
    NumberTyping, ReaderValue,
    testing::Values(
        DecodeCase{"ShortIsInt", "3", SaveValue::FromInt(3)},
        DecodeCase{"NineDigitsIsInt", "123456789", SaveValue::FromInt(123456789)},
        DecodeCase{"IntMaxIsInt", "2147483647", SaveValue::FromInt(2147483647)},
        DecodeCase{"IntMinIsInt", "-2147483648", SaveValue::FromInt(std::numeric_limits<std::int32_t>::min())},
        DecodeCase{"TenCharactersInRangeIsInt", "0000000001", SaveValue::FromInt(1)},
        DecodeCase{"PastIntMaxIsLong", "2147483648", SaveValue::FromLong(2147483648LL)},
        DecodeCase{"PastIntMinIsLong", "-2147483649", SaveValue::FromLong(-2147483649LL)},
        DecodeCase{"TwelveCharactersIsLong", "000000000001", SaveValue::FromLong(1)},
        DecodeCase{"LongMax", "9223372036854775807", SaveValue::FromLong(std::numeric_limits<std::int64_t>::max())},
        DecodeCase{"LongMin", "-9223372036854775808", SaveValue::FromLong(std::numeric_limits<std::int64_t>::min())},
        DecodeCase{"PointIsFloat", "0.25", SaveValue::FromFloat(0.25f)},
        DecodeCase{"WholeWithPointIsFloat", "2.0", SaveValue::FromFloat(2.0f)},
        DecodeCase{"TenthReadsAsTheFloatTenth", "0.100000001490116", SaveValue::FromFloat(0.1f)},
        DecodeCase{"ExponentIsFloat", "1E+15", SaveValue::FromFloat(1e15f)},
        DecodeCase{"LowerCaseExponentIsFloat", "1e5", SaveValue::FromFloat(1e5f)},
        DecodeCase{"FloatMax", "3.40282346638529E+38", SaveValue::FromFloat(std::numeric_limits<float>::max())},
        DecodeCase{"DenormMin", "1.40129846432482E-45", SaveValue::FromFloat(std::numeric_limits<float>::denorm_min())},
        DecodeCase{"OverflowIsInfinity", "-1e39", SaveValue::FromFloat(-INF)},
        DecodeCase{"UnderflowIsZero", "1e-50", SaveValue::FromFloat(0.0f)},
        DecodeCase{"NegativeZero", "-0", SaveValue::FromFloat(-0.0f)},
        DecodeCase{"NaN", "NaN", SaveValue::FromFloat(std::numeric_limits<float>::quiet_NaN())},
        DecodeCase{"Infinity", "Infinity", SaveValue::FromFloat(INF)},
        DecodeCase{"MinusInfinity", "[-Infinity]", SaveValue::FromList({SaveValue::FromFloat(-INF)})}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Strings, ReaderValue,
    testing::Values(DecodeCase{"TwoCharacterEscapes", R"("\"\\\/\b\f\n\r\t")", Str("\"\\/\b\f\n\r\t")},
                    DecodeCase{"UnicodeEscapeAnyCase", R"("\u00e8\u00C8")", Str("\xC3\xA8\xC3\x88")},
                    DecodeCase{"SurrogatePairJoins", R"("\ud83c\udf66")", Str("\xF0\x9F\x8D\xA6")},
                    DecodeCase{"LoneHighSurrogate", R"("\ud83cA")",
                               Str("\xEF\xBF\xBD"
                                   "A")},
                    DecodeCase{"HighSurrogateBeforeAnotherEscape", R"("\ud83c\u0041")",
                               Str("\xEF\xBF\xBD"
                                   "A")},
                    DecodeCase{"LoneLowSurrogate", R"("\udf66")", Str("\xEF\xBF\xBD")},
                    DecodeCase{"OtherEscapesAreDropped", R"("a\xb\q")", Str("ab")},
                    DecodeCase{"EscapedMultiByteCharacterIsDroppedWhole",
                               "\"a\\\xC3\xA8"
                               "b\"",
                               Str("ab")},
                    DecodeCase{"RawUtf8AndControlCharactersKept", "\"cr\xC3\xA8me\n\"", Str("cr\xC3\xA8me\n")},
                    DecodeCase{"NulEscape", R"("\u0000")", Str(std::string(1, '\0'))}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Members are compared as a table, so a repeated name leaves one entry holding the later value.
// The empty containers also show that {} and [] keep their kinds and are not read as null.
INSTANTIATE_TEST_SUITE_P(
    Structure, ReaderValue,
    testing::Values(
        DecodeCase{"Words", "[true, false, null]",
                   SaveValue::FromList({SaveValue::FromBool(true), SaveValue::FromBool(false), SaveValue()})},
        DecodeCase{"WhitespaceAnywhere", " {\n\"a\" :\t[ 1 , 2 ] }\r\n",
                   SaveValue::FromTable({{"a", SaveValue::FromList({SaveValue::FromInt(1), SaveValue::FromInt(2)})}})},
        DecodeCase{"RepeatedMemberKeepsTheLast", R"({"a":1, "a":2})",
                   SaveValue::FromTable({{"a", SaveValue::FromInt(2)}})},
        DecodeCase{"EmptyContainers", R"({"t":{}, "l":[]})",
                   SaveValue::FromTable({{"t", SaveValue::FromTable({})}, {"l", SaveValue::FromList({})}})}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Covers cut-off input, misplaced separators, wrongly spelled words, bad numbers, text after the
// first value and bytes that are not UTF-8. An integer past the 64-bit range, such as
// 9223372036854775808, is refused, whereas a float out of range is accepted as infinity.
TEST(Reader, RefusesMalformedText)
{
    // The last byte cases are each wrong in their own way: C3 28 lacks its continuation byte, C0
    // AF is an overlong slash, ED A0 80 encodes a surrogate, and F4 90 80 80 lies just past
    // U+10FFFF. The writer replaces such bytes, but the reader refuses the whole text.
    const std::string cases[] = {
        "",
        "   ",
        "{",
        "}",
        "[1,",
        "[1 2]",
        "[1,]",
        "[,1]",
        "{,}",
        R"({"a"})",
        R"({"a":})",
        R"({"a":1,})",
        "{a:1}",
        R"({"a" 1})",
        "tru",
        "nul",
        "True",
        "nan",
        "infinity",
        "+Infinity",
        "-Infinityx",
        "NaNa",
        R"("abc)",
        R"("\u12")",
        R"("\u12G4")",
        "\"\\",
        "1-2",
        "--1",
        "-",
        "+1",
        ".5",
        "1.2.3",
        "1e",
        "9223372036854775808",
        "-9223372036854775809",
        "99999999999999999999",
        "{} x",
        "[1] [2]",
        "\xFF",
        "\"\xC3\x28\"",
        "\"\xC0\xAF\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "[\"a\"\"b\"]",
        "{\"a\":1 \"b\":2}",
        "'a'",
    };
    for (const std::string& text : cases)
    {
        EXPECT_FALSE(JsonSerializer::JsonDecode(text).has_value()) << text;
    }
}

// Pairs with the writer's depth test: both sides use MAX_DEPTH, so whatever the writer agrees to
// write is not too deep to be read back.
TEST(Reader, AcceptsNestingUpToTheDepthLimitAndNoDeeper)
{
    // nested(2) gives "[[]]": well-formed text whose innermost list is empty, so depth is the sole
    // reason it can be refused.
    const auto nested = [](int depth)
    { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); };
    EXPECT_TRUE(JsonSerializer::JsonDecode(nested(JsonSerializer::MAX_DEPTH)).has_value());
    EXPECT_FALSE(JsonSerializer::JsonDecode(nested(JsonSerializer::MAX_DEPTH + 1)).has_value());
    // Far deeper than any stack would survive in a naive reader.
    EXPECT_FALSE(JsonSerializer::JsonDecode(std::string(1'000'000, '[')).has_value());
    // Both long texts are malformed as well as deep, so the refusal alone says little; what counts
    // is that the call returns at all. Here the second brace already stands where a member name
    // belongs.
    EXPECT_FALSE(JsonSerializer::JsonDecode(std::string(500'000, '{')).has_value());
}

// Goes through both directions at once, where the suites above check each one against fixed text.
TEST(Reader, ReadsBackWhatTheWriterWrites)
{
    // The values are picked so that their text leads back to the same kind. The long lies outside
    // the Int range, and it is odd and beyond 2 to the 53rd, so a detour through double would
    // change it. 0.1f is written with a decimal point; a whole float such as 2.0f would come back
    // as an Int and fail the comparison. The last member has an empty name, which is a valid key.
    const SaveValue value = SaveValue::FromTable({
        {"int", SaveValue::FromInt(-7)},
        {"long", SaveValue::FromLong(-9007199254740993LL)},
        {"float", SaveValue::FromFloat(0.1f)},
        {"text", Str("\"\\/\b\f\n\r\t\x01 cr\xC3\xA8me \xF0\x9F\x8D\xA6")},
        {"list", SaveValue::FromList({SaveValue::FromBool(true), SaveValue(), SaveValue::FromTable({})})},
        {"", Str("")},
    });
    const std::optional<std::string> text = JsonSerializer::JsonEncode(value);
    ASSERT_TRUE(text.has_value());
    const std::optional<SaveValue> back = JsonSerializer::JsonDecode(*text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, value);
}

} // namespace
