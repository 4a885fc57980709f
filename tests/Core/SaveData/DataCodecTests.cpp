// The engine's Base64 and gzip helpers that the stored bucket form is built from: the standard test vectors,
// what damaged text and streams give, and the inflate limit.
#include "Engine/Data/Base64.h"
#include "Engine/Data/Gzip.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Engine::Base64;
using Engine::Gzip;

TEST(Base64, EncodesAndDecodesTheStandardVectors)
{
    // The lengths cover every padding case: one spare byte ends in two signs, two in one, and
    // three in none. The last row needs an explicit length because it contains a zero byte, and
    // its bits split into 62, 63, 60 and 0, which exercises both "+" and "/".
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFB\xFF\x00", 3), "+/8A"},
    };
    for (const auto& [bytes, text] : vectors)
    {
        EXPECT_EQ(Base64::Encode(bytes), text);
        EXPECT_EQ(Base64::Decode(text), bytes) << text;
    }
    // Line breaks inside the text are skipped, not refused.
    EXPECT_EQ(Base64::Decode("Zm9v\r\nYmFy"), "foobar");
}

TEST(Base64, RefusesTextOutsideTheFormat)
{
    // Covers incomplete groups, padding that is misplaced or followed by more data, and characters
    // outside the alphabet, including the "-" and "_" of the URL variant.
    for (const char* text : {"Zg", "Zg=", "Z===", "Zg==Zg==", "Zm9v!", "Zm-_", "=Zm9", "Zg=a", "Zm9vY"})
    {
        EXPECT_FALSE(Base64::Decode(text).has_value()) << text;
    }
}

TEST(Gzip, RoundTripsAndChecksWhatItReads)
{
    std::string bytes;
    for (int i = 0; i < 50'000; ++i)
    {
        // Cycles through 251 different byte values, zero included, so the data is binary and not
        // text. The largest product, about 396 million, still fits an int.
        bytes += static_cast<char>((i * 7919) % 251);
    }
    const std::optional<std::string> stream = Gzip::Compress(bytes);
    ASSERT_TRUE(stream.has_value());
    // A gzip member has at least a 10-byte header and an 8-byte trailer. The check also guards the
    // indexing below.
    ASSERT_GE(stream->size(), 18u);
    EXPECT_EQ(static_cast<unsigned char>((*stream)[0]), 0x1F); // the gzip magic, not a bare zlib stream
    EXPECT_EQ(static_cast<unsigned char>((*stream)[1]), 0x8B);
    EXPECT_EQ(Gzip::Decompress(*stream), bytes);
    EXPECT_EQ(Gzip::Decompress(*stream + *stream), bytes + bytes) << "concatenated members are one stream";

    EXPECT_FALSE(Gzip::Decompress(stream->substr(0, stream->size() - 1)).has_value()) << "cut short";
    EXPECT_FALSE(Gzip::Decompress(*stream + "x").has_value()) << "trailing bytes";
    std::string wrongChecksum = *stream;
    // The trailer is a 4-byte CRC followed by a 4-byte length, so the sixth byte from the end lies
    // in the CRC. The compressed data stays intact and the checksum alone disagrees.
    wrongChecksum[wrongChecksum.size() - 6] ^= 0x01;
    EXPECT_FALSE(Gzip::Decompress(wrongChecksum).has_value());
    EXPECT_FALSE(Gzip::Decompress("").has_value());
    EXPECT_FALSE(Gzip::Decompress(bytes.substr(0, 100)).has_value());
    EXPECT_EQ(Gzip::Decompress(*Gzip::Compress("")), "");
}

TEST(Gzip, StopsAtTheOutputLimit)
{
    const std::optional<std::string> stream = Gzip::Compress(std::string(1'000'000, 'a'));
    ASSERT_TRUE(stream.has_value());
    // The limit is inclusive: one byte too few refuses the whole stream instead of returning a
    // shortened result, while a limit equal to the size succeeds.
    EXPECT_FALSE(Gzip::Decompress(*stream, 999'999).has_value());
    EXPECT_EQ(Gzip::Decompress(*stream, 1'000'000)->size(), 1'000'000u);
}

} // namespace
