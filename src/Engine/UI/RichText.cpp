/*
 * Turns UTF-8 text with simple tags into a list of styled characters, and back into plain UTF-8.
 * Text is decoded to code points first, so tags are matched and measured in code points, not
 * bytes. One pass then keeps the open styles as two depth counters and a stack of colours, and
 * stamps the current state on each character it emits. Stripping runs the same parser and encodes
 * what is left, so both agree on what counts as a tag.
 */
#include "Engine/UI/RichText.h"

#include <charconv>
#include <cstdint>

namespace Engine::UI
{

// Never fails: each byte that does not begin a valid sequence becomes one replacement character.
// For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
std::u32string DecodeUtf8(std::string_view text)
{
    constexpr char32_t REPLACEMENT = 0xFFFD;
    std::u32string decoded;
    decoded.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        int length = 0;
        char32_t codepoint = 0;
        if (lead < 0x80)
        {
            length = 1;
            codepoint = lead;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            codepoint = lead & 0x1F;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            codepoint = lead & 0x0F;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            codepoint = lead & 0x07;
        }
        // Length 0 means a stray continuation byte or a lead that fits no pattern. The size check
        // keeps the loop below from reading past a sequence cut off at the end.
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k)
        {
            const auto next = static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            codepoint = (codepoint << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are as broken as a stray byte.
        static constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
        // `valid` is tested first, so the table is indexed only with lengths 1 to 4. C0 80, for
        // instance, decodes to 0, below the 0x80 that two bytes must reach, and is refused.
        if (valid &&
            (codepoint < SMALLEST[length] || codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF)))
        {
            valid = false;
        }
        if (!valid)
        {
            decoded.push_back(REPLACEMENT);
            // Skips one byte, not the claimed length, so that a good character right after a
            // broken lead is still read.
            ++i;
            continue;
        }
        decoded.push_back(codepoint);
        i += static_cast<std::size_t>(length);
    }
    return decoded;
}

namespace
{

enum class TagKind
{
    None,
    Bold,
    Italic,
    Colour,
};

struct Tag
{
    TagKind kind = TagKind::None;
    bool closing = false;
    Colour colour{1.0f};
    std::size_t length = 0; // in code points, brackets included
};

bool ParseHexColour(std::u32string_view hex, Colour& colour)
{
    // RRGGBB or RRGGBBAA, nothing shorter. `colour` is written only on success.
    if (hex.size() != 6 && hex.size() != 8)
    {
        return false;
    }
    std::string narrow;
    for (const char32_t c : hex)
    {
        if (!((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F')))
        {
            return false;
        }
        narrow.push_back(static_cast<char>(c));
    }
    std::uint32_t value = 0;
    // The result needs no check: the digits were verified above and eight of them just fill 32
    // bits.
    std::from_chars(narrow.data(), narrow.data() + narrow.size(), value, 16);
    if (hex.size() == 6)
    {
        // Six digits get full alpha: ff8000 becomes ff8000ff, that is 1, 0.502, 0, 1.
        value = (value << 8) | 0xFF;
    }
    colour = {static_cast<float>((value >> 24) & 0xFF) / 255.0f, static_cast<float>((value >> 16) & 0xFF) / 255.0f,
              static_cast<float>((value >> 8) & 0xFF) / 255.0f, static_cast<float>(value & 0xFF) / 255.0f};
    return true;
}

// The tag that starts at `at` (a '<'), or one of kind None.
Tag ReadTag(std::u32string_view text, std::size_t at)
{
    // The body runs to the first '>', even across another '<'. In "< <b>" the first '<' therefore
    // matches nothing and the caller keeps it as text, then reads "<b>" by itself.
    const std::size_t close = text.find(U'>', at);
    if (close == std::u32string_view::npos)
    {
        return {};
    }
    std::u32string_view body = text.substr(at + 1, close - at - 1);
    Tag tag;
    // Set even when the kind stays None; the caller uses it only for a tag it accepts.
    tag.length = close - at + 1;
    if (!body.empty() && body.front() == U'/')
    {
        tag.closing = true;
        body.remove_prefix(1);
    }
    if (body == U"b")
    {
        tag.kind = TagKind::Bold;
    }
    else if (body == U"i")
    {
        tag.kind = TagKind::Italic;
    }
    else if (tag.closing && (body == U"colour" || body == U"color"))
    {
        tag.kind = TagKind::Colour;
    }
    else if (!tag.closing)
    {
        for (const std::u32string_view name : {std::u32string_view(U"colour=#"), std::u32string_view(U"color=#")})
        {
            // Names are case-sensitive and take no spaces. A malformed colour leaves the kind at
            // None, so the whole tag shows as text.
            if (body.substr(0, name.size()) == name && ParseHexColour(body.substr(name.size()), tag.colour))
            {
                tag.kind = TagKind::Colour;
            }
        }
    }
    return tag;
}

} // namespace

std::vector<StyledCharacter> ParseRichText(std::string_view text, bool markup, bool bold, bool italic)
{
    const std::u32string decoded = DecodeUtf8(text);
    std::vector<StyledCharacter> characters;
    characters.reserve(decoded.size());
    // Depths rather than flags, so that in "<b>a<b>b</b>c</b>" the c is still bold. The kinds are
    // tracked apart and may overlap without nesting properly; a style left open lasts to the end.
    int boldDepth = 0;
    int italicDepth = 0;
    std::vector<Colour> colours;
    for (std::size_t i = 0; i < decoded.size(); ++i)
    {
        if (markup && decoded[i] == U'<')
        {
            const Tag tag = ReadTag(decoded, i);
            bool taken = true;
            switch (tag.kind)
            {
            case TagKind::None:
                taken = false;
                break;
            case TagKind::Bold:
                // A closing tag with nothing open is not taken and appears as written, which also
                // keeps the depth from going negative.
                taken = !tag.closing || boldDepth > 0;
                boldDepth += taken ? (tag.closing ? -1 : 1) : 0;
                break;
            case TagKind::Italic:
                taken = !tag.closing || italicDepth > 0;
                italicDepth += taken ? (tag.closing ? -1 : 1) : 0;
                break;
            case TagKind::Colour:
                taken = !tag.closing || !colours.empty();
                if (taken && tag.closing)
                {
                    colours.pop_back();
                }
                else if (taken)
                {
                    colours.push_back(tag.colour);
                }
                break;
            }
            if (taken)
            {
                // One less than the tag's length, because the loop's own step adds the last one.
                i += tag.length - 1;
                continue;
            }
        }
        StyledCharacter character;
        character.codepoint = decoded[i];
        // The caller's base style is or-ed in, so no closing tag can switch it off.
        character.bold = bold || boldDepth > 0;
        character.italic = italic || italicDepth > 0;
        // Outside any colour tag the character's colour keeps its default.
        if (!colours.empty())
        {
            character.colour = colours.back();
        }
        characters.push_back(character);
    }
    return characters;
}

std::string StripRichText(std::string_view text)
{
    std::string plain;
    // Tags the parser refuses stay in the result, and bytes it could not decode come out as an
    // encoded U+FFFD.
    for (const StyledCharacter& character : ParseRichText(text, true))
    {
        const char32_t c = character.codepoint;
        if (c < 0x80)
        {
            plain.push_back(static_cast<char>(c));
        }
        else if (c < 0x800)
        {
            // The lead byte carries the high bits and each following byte six more: 0xE9 gives C3
            // A9.
            plain.push_back(static_cast<char>(0xC0 | (c >> 6)));
            plain.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            plain.push_back(static_cast<char>(0xE0 | (c >> 12)));
            plain.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            plain.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else
        {
            // Four bytes are always enough, since the decoder lets nothing above 0x10FFFF through.
            plain.push_back(static_cast<char>(0xF0 | (c >> 18)));
            plain.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            plain.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            plain.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return plain;
}

} // namespace Engine::UI
