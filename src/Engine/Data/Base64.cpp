/*
 * Converts bytes to padded Base64 text and back. Encode packs three bytes into a 24-bit group and
 * cuts it into four 6-bit alphabet indices. Decode looks each character up in a table built at
 * compile time, gathers four codes and unpacks them again. It skips spaces, tabs and line breaks
 * and gives nullopt for any other malformed text; empty text gives an empty string.
 */
#include "Engine/Data/Base64.h"

#include <array>
#include <cstdint>

namespace Engine
{

namespace
{
constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The three markers are negative, so they cannot clash with the data values 0 to 63.
constexpr std::int8_t INVALID = -1;
constexpr std::int8_t PADDING = -2;
constexpr std::int8_t SKIPPED = -3;

constexpr std::array<std::int8_t, 256> MakeDecodeTable()
{
    std::array<std::int8_t, 256> table{};
    table.fill(INVALID);
    for (std::size_t i = 0; i < ALPHABET.size(); ++i)
    {
        // Indexed through unsigned char, since a plain char may be signed and give a negative
        // index.
        table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<std::int8_t>(i);
    }
    table[static_cast<unsigned char>('=')] = PADDING;
    for (char c : {' ', '\t', '\n', '\r'})
    {
        table[static_cast<unsigned char>(c)] = SKIPPED;
    }
    return table;
}
constexpr std::array<std::int8_t, 256> DECODE_TABLE = MakeDecodeTable();
} // namespace

std::string Base64::Encode(std::string_view bytes)
{
    std::string text;
    // Rounds up to whole quads: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3)
    {
        // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46 and gives "TWFu".
        const std::uint32_t group = (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16) |
                                    (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                                    static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 2]));
        text += ALPHABET[(group >> 18) & 63];
        text += ALPHABET[(group >> 12) & 63];
        text += ALPHABET[(group >> 6) & 63];
        text += ALPHABET[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0)
    {
        // The one or two bytes left over keep their high places and the missing ones count as
        // zero: "M" gives "TQ==", "Ma" gives "TWE=".
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2)
        {
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        }
        text += ALPHABET[(group >> 18) & 63];
        text += ALPHABET[(group >> 12) & 63];
        text += rest == 2 ? ALPHABET[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::optional<std::string> Base64::Decode(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::array<std::int8_t, 4> quad{};
    std::size_t inQuad = 0;
    bool ended = false; // a quad with padding closes the text
    for (const char c : text)
    {
        const std::int8_t code = DECODE_TABLE[static_cast<unsigned char>(c)];
        if (code == SKIPPED)
        {
            continue;
        }
        // Once a padded quad has closed the text only skipped characters may follow, so "TQ==TQ=="
        // is refused.
        if (code == INVALID || ended)
        {
            return std::nullopt;
        }
        // Padding is stored like data here and judged once the quad is full, when its position is
        // known.
        quad[inQuad++] = code;
        if (inQuad < 4)
        {
            continue;
        }
        inQuad = 0;
        // Padding may only fill the last one or two places of a quad.
        if (quad[0] == PADDING || quad[1] == PADDING || (quad[2] == PADDING && quad[3] != PADDING))
        {
            return std::nullopt;
        }
        // Two, three or four data places yield one, two or three bytes.
        const int dataPlaces = quad[2] == PADDING ? 2 : (quad[3] == PADDING ? 3 : 4);
        std::uint32_t group = 0;
        for (int place = 0; place < 4; ++place)
        {
            // Padding shifts in zeros, because its negative code would set every high bit. "TQ=="
            // becomes 0x4D0000, whose top byte is "M". Spare bits in the last data place are
            // dropped, so "TR==" decodes to "M" too.
            group = (group << 6) | (place < dataPlaces ? static_cast<std::uint32_t>(quad[place]) : 0u);
        }
        bytes += static_cast<char>((group >> 16) & 0xFF);
        if (dataPlaces >= 3)
        {
            bytes += static_cast<char>((group >> 8) & 0xFF);
        }
        if (dataPlaces == 4)
        {
            bytes += static_cast<char>(group & 0xFF);
        }
        ended = dataPlaces < 4;
    }
    // An unfinished quad fails, so padding is compulsory: "TQ" alone gives nullopt.
    if (inQuad != 0)
    {
        return std::nullopt;
    }
    return bytes;
}

} // namespace Engine
