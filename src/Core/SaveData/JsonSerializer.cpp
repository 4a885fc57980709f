/*
 * Turns SaveValue trees into pure ASCII JSON text and back. JsonEncode runs a Writer that recurses
 * through the tree and appends to one buffer; JsonDecode checks the UTF-8 first and then runs a
 * Parser, whose methods share one cursor. Both count nesting on the way down and fail past
 * MAX_DEPTH, and a failure at any level ends the whole run, so no partial result gets out. Number
 * types are not marked in the text: the reader infers them from the form of the digits, so a float
 * 5 is written as 5 and read back as an int.
 */
#include "Core/SaveData/JsonSerializer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>

namespace VLCore
{

namespace
{
// Stands in for bytes that form no character when writing, and for unpaired surrogates when
// reading.
constexpr char32_t REPLACEMENT = 0xFFFD;

// The code point of the UTF-8 sequence at `text[at]` and its length, or nothing when no valid sequence starts there.
struct Utf8Sequence
{
    char32_t codePoint = 0;
    std::size_t length = 0;
};

// The top bits of the lead byte give the length and its low bits start the code point; each
// following byte adds six more. For C3 A9 the lead gives 3, and 3 << 6 | 0x29 is 0xE9. `at` must
// lie inside the text, because the lead byte is read before any length check.
std::optional<Utf8Sequence> ReadUtf8(std::string_view text, std::size_t at)
{
    // Where char is signed, a byte from 0x80 up would be negative and pass the ASCII test below,
    // hence the cast.
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
    {
        return Utf8Sequence{lead, 1};
    }
    std::size_t length = 0;
    char32_t codePoint = 0;
    // The smallest code point that needs this many bytes, used below to refuse overlong forms such
    // as C0 80, which would decode to 0.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    }
    else
    {
        // A continuation byte (0x80 to 0xBF) or a byte from 0xF8 up cannot start a sequence.
        return std::nullopt;
    }
    // Must come before the loop, which would otherwise read past the end of a sequence that is cut
    // short.
    if (at + length > text.size())
    {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i)
    {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80)
        {
            return std::nullopt;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Refuses overlong forms, values beyond Unicode and encoded surrogates: ED A0 80 has the right
    // bit pattern but gives 0xD800.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    {
        return std::nullopt;
    }
    return Utf8Sequence{codePoint, length};
}

// The reverse of ReadUtf8: 0x20AC becomes E2 82 AC. It does not check its input, so callers must
// replace lone surrogates first, as ReadUnicodeEscape does.
void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80)
    {
        out += static_cast<char>(codePoint);
    }
    else if (codePoint < 0x800)
    {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Writer

class Writer
{
public:
    Writer() { m_out.reserve(JsonSerializer::BUILDER_CAPACITY); }

    // `depth` is the number of lists and tables around this value, 0 at the root, so only
    // containers count towards the limit. On false the buffer holds a broken piece of text and
    // must be thrown away.
    bool WriteValue(const SaveValue& value, int depth)
    {
        switch (value.GetKind())
        {
        case SaveValue::Kind::None:
            m_out += "null";
            return true;
        case SaveValue::Kind::Int:
            m_out += std::to_string(*value.AsInt());
            return true;
        case SaveValue::Kind::Long:
            // Exact digits: the 15-digit double format would round a long past 10^15, and the reader gives such
            // text back as a long.
            m_out += std::to_string(*value.AsLong());
            return true;
        case SaveValue::Kind::Float:
            // Widened to double, 0.1f comes out as 0.100000001490116. Nine digits already tell any
            // two floats apart, so fifteen are enough to read the same float back.
            m_out += JsonSerializer::FormatNumber(static_cast<double>(*value.AsFloat()));
            return true;
        case SaveValue::Kind::Bool:
            m_out += *value.AsBool() ? "true" : "false";
            return true;
        case SaveValue::Kind::String:
            WriteString(*value.AsString());
            return true;
        case SaveValue::Kind::List:
            return WriteList(*value.AsList(), depth + 1);
        case SaveValue::Kind::Table:
            return WriteTable(*value.AsTable(), depth + 1);
        }
        return false;
    }

    // Empties the writer, so it is to be called once, after WriteValue has returned true.
    std::string Take() { return std::move(m_out); }

private:
    bool WriteList(const SaveValue::List& list, int depth)
    {
        if (depth > JsonSerializer::MAX_DEPTH)
        {
            return false;
        }
        m_out += '[';
        bool first = true;
        for (const SaveValue& element : list)
        {
            if (!first)
            {
                // A space follows the comma but not the colon in WriteTable, giving {"a":1,
                // "b":2}; the reader skips whitespace in both places.
                m_out += ", ";
            }
            first = false;
            if (!WriteValue(element, depth))
            {
                return false;
            }
        }
        m_out += ']';
        return true;
    }

    bool WriteTable(const SaveValue::Table& table, int depth)
    {
        if (depth > JsonSerializer::MAX_DEPTH)
        {
            return false;
        }
        m_out += '{';
        bool first = true;
        for (const auto& [name, member] : table)
        {
            if (!first)
            {
                m_out += ", ";
            }
            first = false;
            WriteString(name);
            m_out += ':';
            if (!WriteValue(member, depth))
            {
                return false;
            }
        }
        m_out += '}';
        return true;
    }

    void WriteCodeUnit(char32_t unit)
    {
        static constexpr char HEX[] = "0123456789abcdef";
        m_out += "\\u";
        m_out += HEX[(unit >> 12) & 0xF];
        m_out += HEX[(unit >> 8) & 0xF];
        m_out += HEX[(unit >> 4) & 0xF];
        m_out += HEX[unit & 0xF];
    }

    void WriteString(std::string_view text)
    {
        m_out += '"';
        std::size_t at = 0;
        while (at < text.size())
        {
            const std::optional<Utf8Sequence> sequence = ReadUtf8(text, at);
            const char32_t c = sequence ? sequence->codePoint : REPLACEMENT;
            at += sequence ? sequence->length : 1;
            switch (c)
            {
            case '"':
                m_out += "\\\"";
                // `continue` goes on with the next character of the text. A `break` would only
                // leave the switch, and the character would be written a second time below.
                continue;
            case '\\':
                m_out += "\\\\";
                continue;
            case '\b':
                m_out += "\\b";
                continue;
            case '\f':
                m_out += "\\f";
                continue;
            case '\n':
                m_out += "\\n";
                continue;
            case '\r':
                m_out += "\\r";
                continue;
            case '\t':
                m_out += "\\t";
                continue;
            default:
                break;
            }
            if (c >= 32 && c <= 126)
            {
                m_out += static_cast<char>(c);
            }
            else if (c < 0x10000)
            {
                WriteCodeUnit(c);
            }
            else
            {
                const char32_t offset = c - 0x10000;
                WriteCodeUnit(0xD800 + (offset >> 10));
                WriteCodeUnit(0xDC00 + (offset & 0x3FF));
            }
        }
        m_out += '"';
    }

    std::string m_out;
};

// ---------------------------------------------------------------------------------------------------------------
// Reader

bool IsWhitespace(char c)
{
    // Form feed and vertical tab are accepted too, although standard JSON does not count them as
    // whitespace.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsWordBreak(char c)
{
    return IsWhitespace(c) || c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':' || c == '"';
}

// Only collects the run of characters; whether they form a number is decided later. The text 1-2
// is taken as one run and then refused by ParseInteger.
bool IsNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

// An optional sign, then decimal digits only.
template <typename Int>
std::optional<Int> ParseInteger(std::string_view text)
{
    // std::from_chars takes a minus but no plus, so the plus is removed here. The check after it
    // keeps +- from passing as a minus.
    if (!text.empty() && text.front() == '+')
    {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
        {
            return std::nullopt;
        }
    }
    Int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so trailing characters fail, as does a value outside the
    // range of Int. Leading zeros are accepted.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
    {
        return std::nullopt;
    }
    return value;
}

// The methods share the cursor m_at: each one that succeeds leaves it just past what it read, and
// the caller carries on from there. After a failed value the cursor means nothing, since the whole
// document is given up. The text is only viewed, so it must stay alive while the parser runs;
// strings are copied out of it.
class Parser
{
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    std::optional<SaveValue> ParseDocument()
    {
        std::optional<SaveValue> value = ParseValue(0);
        if (!value)
        {
            return std::nullopt;
        }
        SkipWhitespace();
        // Anything but whitespace after the first value fails the document, so 1 2 is refused.
        if (m_at != m_text.size())
        {
            return std::nullopt;
        }
        return value;
    }

private:
    bool AtEnd() const { return m_at >= m_text.size(); }
    // Has no bounds check of its own, so AtEnd must be tested first.
    char Peek() const { return m_text[m_at]; }

    void SkipWhitespace()
    {
        while (!AtEnd() && IsWhitespace(Peek()))
        {
            ++m_at;
        }
    }

    // The first character picks the method. Whatever matches none of them goes to ParseWord, which
    // also refuses stray punctuation: in [1,] the closing bracket arrives there as an empty word,
    // and so the trailing comma fails.
    std::optional<SaveValue> ParseValue(int depth)
    {
        SkipWhitespace();
        if (AtEnd())
        {
            return std::nullopt;
        }
        const char c = Peek();
        if (c == '{')
        {
            return ParseObject(depth + 1);
        }
        if (c == '[')
        {
            return ParseArray(depth + 1);
        }
        if (c == '"')
        {
            std::optional<std::string> text = ParseString();
            if (!text)
            {
                return std::nullopt;
            }
            return SaveValue::FromString(std::move(*text));
        }
        if (c == '-' || (c >= '0' && c <= '9'))
        {
            return ParseNumber();
        }
        return ParseWord();
    }

    std::optional<SaveValue> ParseObject(int depth)
    {
        if (depth > JsonSerializer::MAX_DEPTH)
        {
            return std::nullopt;
        }
        ++m_at; // '{'
        SaveValue::Table table;
        SkipWhitespace();
        // The only place where a closing brace may stand instead of a name. After a comma the loop
        // insists on a quotation mark, so {"a":1,} fails.
        if (!AtEnd() && Peek() == '}')
        {
            ++m_at;
            return SaveValue::FromTable(std::move(table));
        }
        while (true)
        {
            SkipWhitespace();
            if (AtEnd() || Peek() != '"')
            {
                return std::nullopt;
            }
            std::optional<std::string> name = ParseString();
            if (!name)
            {
                return std::nullopt;
            }
            SkipWhitespace();
            if (AtEnd() || Peek() != ':')
            {
                return std::nullopt;
            }
            ++m_at;
            std::optional<SaveValue> member = ParseValue(depth);
            if (!member)
            {
                return std::nullopt;
            }
            // A repeated name replaces the earlier value: {"a":1,"a":2} gives 2.
            table.insert_or_assign(std::move(*name), std::move(*member));
            SkipWhitespace();
            if (AtEnd())
            {
                return std::nullopt;
            }
            if (Peek() == ',')
            {
                ++m_at;
                continue;
            }
            if (Peek() == '}')
            {
                ++m_at;
                return SaveValue::FromTable(std::move(table));
            }
            return std::nullopt;
        }
    }

    std::optional<SaveValue> ParseArray(int depth)
    {
        if (depth > JsonSerializer::MAX_DEPTH)
        {
            return std::nullopt;
        }
        ++m_at; // '['
        SaveValue::List list;
        SkipWhitespace();
        // Tested once before the loop, because inside it an element has to follow.
        if (!AtEnd() && Peek() == ']')
        {
            ++m_at;
            return SaveValue::FromList(std::move(list));
        }
        while (true)
        {
            std::optional<SaveValue> element = ParseValue(depth);
            if (!element)
            {
                return std::nullopt;
            }
            list.push_back(std::move(*element));
            SkipWhitespace();
            if (AtEnd())
            {
                return std::nullopt;
            }
            if (Peek() == ',')
            {
                ++m_at;
                continue;
            }
            if (Peek() == ']')
            {
                ++m_at;
                return SaveValue::FromList(std::move(list));
            }
            return std::nullopt;
        }
    }

    // Four hex digits at the cursor, consumed; nothing when they are not there.
    std::optional<char32_t> ReadHex4()
    {
        if (m_at + 4 > m_text.size())
        {
            return std::nullopt;
        }
        char32_t unit = 0;
        for (int i = 0; i < 4; ++i)
        {
            const int digit = HexDigit(m_text[m_at + static_cast<std::size_t>(i)]);
            if (digit < 0)
            {
                return std::nullopt;
            }
            unit = (unit << 4) | static_cast<char32_t>(digit);
        }
        // The cursor moves only when all four digits are good, so a failed read consumes nothing.
        m_at += 4;
        return unit;
    }

    // The \u escape whose "\u" was just consumed.
    bool ReadUnicodeEscape(std::string& out)
    {
        const std::optional<char32_t> unit = ReadHex4();
        if (!unit)
        {
            return false;
        }
        if (*unit >= 0xD800 && *unit <= 0xDBFF)
        {
            // Join with a low-surrogate escape right after it; anything else leaves the high one unpaired.
            if (m_at + 6 <= m_text.size() && m_text[m_at] == '\\' && m_text[m_at + 1] == 'u')
            {
                const std::size_t mark = m_at;
                m_at += 2;
                const std::optional<char32_t> low = ReadHex4();
                if (low && *low >= 0xDC00 && *low <= 0xDFFF)
                {
                    // The reverse of the split in WriteString: for d83d and de00, 0x10000 + 0xF400
                    // + 0x200 is 0x1F600.
                    AppendUtf8(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
                    return true;
                }
                m_at = mark;
            }
            AppendUtf8(out, REPLACEMENT);
            return true;
        }
        // A low surrogate reached here has no high one before it, so it is replaced too.
        AppendUtf8(out, (*unit >= 0xDC00 && *unit <= 0xDFFF) ? REPLACEMENT : *unit);
        return true;
    }

    // Copies byte by byte. The bytes of a multi-byte character are all 0x80 or higher, so none can
    // be mistaken for a quotation mark or a backslash. Unescaped control characters, such as a raw
    // line break, are kept as they are.
    std::optional<std::string> ParseString()
    {
        ++m_at; // opening quotation mark
        std::string out;
        while (true)
        {
            if (AtEnd())
            {
                return std::nullopt;
            }
            const char c = m_text[m_at++];
            if (c == '"')
            {
                return out;
            }
            if (c != '\\')
            {
                out += c;
                continue;
            }
            if (AtEnd())
            {
                return std::nullopt;
            }
            const char escaped = m_text[m_at++];
            switch (escaped)
            {
            case '"':
            case '\\':
            case '/':
                out += escaped;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                if (!ReadUnicodeEscape(out))
                {
                    return std::nullopt;
                }
                break;
            default:
            {
                // Any other escaped character is dropped, all of its bytes (the text is valid UTF-8).
                const std::optional<Utf8Sequence> sequence = ReadUtf8(m_text, m_at - 1);
                // The first byte is already consumed, so length - 1 skips the others. After a
                // backslash before C3 A9 this passes over A9, which would otherwise be copied as a
                // stray byte and leave the string invalid.
                m_at += sequence ? sequence->length - 1 : 0;
                break;
            }
            }
        }
    }

    // The form of the text decides the type: a point or an exponent makes a float; otherwise the
    // length and the value choose between int and long.
    std::optional<SaveValue> ParseNumber()
    {
        constexpr std::string_view MINUS_INFINITY = "-Infinity";
        // Tested here because ParseValue sends anything that starts with a minus to this method.
        // The word must end there: -Infinityx drops to the digit scan, which finds a lone minus
        // and fails.
        if (m_text.substr(m_at, MINUS_INFINITY.size()) == MINUS_INFINITY &&
            (m_at + MINUS_INFINITY.size() == m_text.size() || IsWordBreak(m_text[m_at + MINUS_INFINITY.size()])))
        {
            m_at += MINUS_INFINITY.size();
            return SaveValue::FromFloat(-std::numeric_limits<float>::infinity());
        }
        const std::size_t start = m_at;
        while (!AtEnd() && IsNumberChar(Peek()))
        {
            ++m_at;
        }
        const std::string_view text = m_text.substr(start, m_at - start);
        if (text == "-0")
        {
            // Only a negative-zero float writes this; an int zero is "0".
            return SaveValue::FromFloat(-0.0f);
        }
        if (text.find_first_of(".eE") != std::string_view::npos)
        {
            const std::optional<float> value = SaveValue::ParseFloat(text);
            if (!value)
            {
                return std::nullopt;
            }
            return SaveValue::FromFloat(*value);
        }
        // Nine characters reach 999999999 at most, which fits 32 bits, so no range check is
        // needed.
        if (text.size() <= 9)
        {
            const std::optional<std::int32_t> value = ParseInteger<std::int32_t>(text);
            if (!value)
            {
                return std::nullopt;
            }
            return SaveValue::FromInt(*value);
        }
        // Digits beyond the 64-bit range fail the document; there is no fallback to float. Floats
        // written by FormatNumber stay clear of this, since they switch to an exponent from 10^15
        // up.
        const std::optional<std::int64_t> value = ParseInteger<std::int64_t>(text);
        if (!value)
        {
            return std::nullopt;
        }
        // Eleven characters is the length of -2147483648. So 2147483647 becomes an int and
        // 2147483648 a long, while longer text is a long whatever its value.
        if (text.size() <= 11 && std::in_range<std::int32_t>(*value))
        {
            return SaveValue::FromInt(static_cast<std::int32_t>(*value));
        }
        return SaveValue::FromLong(*value);
    }

    // Takes everything up to the next break and compares it whole and case-sensitively, so nullx
    // and True are refused.
    std::optional<SaveValue> ParseWord()
    {
        const std::size_t start = m_at;
        while (!AtEnd() && !IsWordBreak(Peek()))
        {
            ++m_at;
        }
        const std::string_view word = m_text.substr(start, m_at - start);
        if (word == "true")
        {
            return SaveValue::FromBool(true);
        }
        if (word == "false")
        {
            return SaveValue::FromBool(false);
        }
        if (word == "null")
        {
            // A value that is present and holds null, unlike the std::nullopt below, which means
            // failure.
            return SaveValue();
        }
        if (word == "NaN")
        {
            return SaveValue::FromFloat(std::numeric_limits<float>::quiet_NaN());
        }
        if (word == "Infinity")
        {
            return SaveValue::FromFloat(std::numeric_limits<float>::infinity());
        }
        return std::nullopt;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};
} // namespace

// Nesting that is too deep makes this fail, but invalid UTF-8 in a string does not: WriteString
// replaces the bad bytes.
std::optional<std::string> JsonSerializer::JsonEncode(const SaveValue& value)
{
    Writer writer;
    if (!writer.WriteValue(value, 0))
    {
        return std::nullopt;
    }
    return writer.Take();
}

std::optional<SaveValue> JsonSerializer::JsonDecode(std::string_view json)
{
    // The parser copies string bytes unchecked, so this test is what keeps invalid UTF-8 out of
    // the decoded values.
    if (!IsValidUtf8(json))
    {
        return std::nullopt;
    }
    return Parser(json).ParseDocument();
}

// Walks from sequence to sequence. Empty text counts as valid here; JsonDecode refuses it later,
// when ParseValue finds no value.
bool JsonSerializer::IsValidUtf8(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size())
    {
        const std::optional<Utf8Sequence> sequence = ReadUtf8(text, at);
        if (!sequence)
        {
            return false;
        }
        at += sequence->length;
    }
    return true;
}

std::string JsonSerializer::FormatNumber(double value)
{
    // NaN and the infinities have no digits to format; the words used are the ones the parser
    // recognises.
    if (std::isnan(value))
    {
        return "NaN";
    }
    if (std::isinf(value))
    {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    if (value == 0.0)
    {
        // -0.0 compares equal to 0.0, so only the sign bit tells them apart. ParseNumber turns -0
        // back into a negative zero.
        return std::signbit(value) ? "-0" : "0";
    }
    // 15 significant digits, correctly rounded: d.dddddddddddddde±x
    char buffer[64];
    // The precision counts digits after the point, so 14 makes 15 with the one before it. The
    // longest result is 22 characters, well within the buffer, so the error code is not tested.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific, 14);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const bool negative = scientific.front() == '-';
    const std::size_t exponentAt = scientific.find('e');
    std::string digits;
    // Drops the sign and the point: -1.50000000000000e+03 leaves 150000000000000, which the next
    // loop shortens to 15.
    for (const char c : scientific.substr(0, exponentAt))
    {
        if (c >= '0' && c <= '9')
        {
            digits += c;
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
    {
        digits.pop_back();
    }
    int exponent = 0;
    std::string_view exponentText = scientific.substr(exponentAt + 1);
    // std::from_chars does not accept a plus; left in place, it would make the exponent stay 0.
    if (!exponentText.empty() && exponentText.front() == '+')
    {
        exponentText.remove_prefix(1);
    }
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    std::string out = negative ? "-" : "";
    if (exponent > -5 && exponent < 15)
    {
        if (exponent >= 0)
        {
            // Digits before the point. 1500 has digits 15 and exponent 3, so four are needed and
            // two zeros are added; 12.5 has digits 125 and exponent 1, so the point goes after the
            // second.
            const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= integerDigits)
            {
                out += digits;
                out.append(integerDigits - digits.size(), '0');
            }
            else
            {
                out += digits.substr(0, integerDigits);
                out += '.';
                out += digits.substr(integerDigits);
            }
        }
        else
        {
            out += "0.";
            // For 0.00025 the digits are 25 and the exponent is -4, which puts three zeros after
            // the point.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
        return out;
    }
    out += digits.front();
    if (digits.size() > 1)
    {
        out += '.';
        out += digits.substr(1);
    }
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    const std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
    // Pads the exponent to at least two digits, so 0.00001 becomes 1E-05; three-digit exponents
    // stay whole.
    if (magnitude.size() < 2)
    {
        out += '0';
    }
    out += magnitude;
    return out;
}

} // namespace VLCore
