/*
 * Converts held save values to the int or float a caller asks for, and gives nothing where the
 * kind or the number does not fit. ToInt32 works on the held kind alone, while ToFloat passes text
 * on to ParseFloat. ParseFloat filters the text before from_chars sees it and uses IsOverflow to
 * settle numbers a float cannot hold.
 */
#include "Core/SaveData/SaveValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace VLCore
{

namespace
{
constexpr float INF = std::numeric_limits<float>::infinity();

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Whether well-formed decimal text whose value lies outside the float range is too large (else too small): the
// decimal exponent of its first significant digit decides, since only magnitudes past about 1e38 or below about
// 1e-45 are out of range.
bool IsOverflow(std::string_view text)
{
    const std::size_t exponentAt = text.find_first_of("eE");
    // Without an exponent, exponentAt is npos and substr returns the whole text.
    const std::string_view mantissa = text.substr(0, exponentAt);
    long long exponent = 0;
    if (exponentAt != std::string_view::npos)
    {
        std::string_view digits = text.substr(exponentAt + 1);
        bool negative = false;
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        {
            negative = digits.front() == '-';
            digits.remove_prefix(1);
        }
        for (const char c : digits)
        {
            // Saturate: anything this large is decided already.
            exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
        }
        exponent = negative ? -exponent : exponent;
    }
    const std::size_t point = mantissa.find('.');
    const std::size_t firstDigit = mantissa.find_first_of("123456789");
    // A mantissa of zeros alone is zero whatever its exponent, so it never counts as too large.
    if (firstDigit == std::string_view::npos)
    {
        return false;
    }
    const long long integerDigits = static_cast<long long>(point == std::string_view::npos ? mantissa.size() : point);
    const long long position = static_cast<long long>(firstDigit);
    // The power of ten of the first significant digit: "123.4" gives 3 - 0 - 1 = 2, and "0.001"
    // gives 1 - 4 = -3, where the point's own place makes the extra -1 unnecessary.
    const long long leading = position < integerDigits ? integerDigits - position - 1 : integerDigits - position;
    // "1e39" gives 0 + 39, too large; "0.5e-60" gives -1 - 60, too small.
    return leading + exponent > 0;
}
} // namespace

std::string_view SaveValue::KindName(Kind kind)
{
    switch (kind)
    {
    case Kind::None:
        return "none";
    case Kind::Int:
        return "an int";
    case Kind::Long:
        return "a long";
    case Kind::Float:
        return "a float";
    case Kind::Bool:
        return "a bool";
    case Kind::String:
        return "a string";
    case Kind::List:
        return "a list";
    case Kind::Table:
        return "a table";
    }
    // Reached only by a kind that no case names, since each case returns.
    return "an unknown kind";
}

// Longs and text give nothing, even when their number would fit an int.
std::optional<std::int32_t> SaveValue::ToInt32() const
{
    if (const auto* value = AsInt())
    {
        return *value;
    }
    if (const auto* value = AsBool())
    {
        return *value ? 1 : 0;
    }
    if (const auto* value = AsFloat())
    {
        const float number = *value;
        // -2^31 and 2^31 are exact floats; the int range is [-2^31, 2^31).
        if (std::isfinite(number) && std::trunc(number) == number && number >= -2147483648.0f && number < 2147483648.0f)
        {
            return static_cast<std::int32_t>(number);
        }
    }
    return std::nullopt;
}

std::optional<float> SaveValue::ToFloat() const
{
    if (const auto* value = AsFloat())
    {
        return *value;
    }
    if (const auto* value = AsInt())
    {
        // Past 2^24 not every int has a float of its own; 16777217, for one, is rounded.
        return static_cast<float>(*value);
    }
    if (const auto* value = AsLong())
    {
        return static_cast<float>(*value);
    }
    if (const auto* value = AsString())
    {
        return ParseFloat(*value);
    }
    return std::nullopt;
}

std::optional<float> SaveValue::ParseFloat(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back()))
    {
        text.remove_suffix(1);
    }
    // The three words are matched whole and in this case only, before the character filter below
    // would reject their letters.
    if (text == "NaN")
    {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (text == "Infinity")
    {
        return INF;
    }
    if (text == "-Infinity")
    {
        return -INF;
    }
    if (!text.empty() && text.front() == '+')
    {
        text.remove_prefix(1);
        // With the plus gone, "+-5" would otherwise parse as -5.
        if (!text.empty() && text.front() == '-')
        {
            return std::nullopt;
        }
    }
    // Only decimal digits, one sign, point and exponent: from_chars would also take "inf", "nan" and hex forms.
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string_view::npos)
    {
        return std::nullopt;
    }
    float value = 0.0f;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars stops at the first character that does not fit, so "1.2.3" ends at the second
    // point and gives nothing. For a number out of range it still reports the end of the text,
    // which lets such a number reach the next check.
    if (end != text.data() + text.size())
    {
        return std::nullopt;
    }
    // from_chars leaves `value` untouched here, so the result is built by hand: "1e39" becomes
    // infinity and "-1e-60" negative zero.
    if (error == std::errc::result_out_of_range)
    {
        const bool negative = text.front() == '-';
        const std::string_view magnitude = negative ? text.substr(1) : text;
        const float result = IsOverflow(magnitude) ? INF : 0.0f;
        return negative ? -result : result;
    }
    if (error != std::errc())
    {
        return std::nullopt;
    }
    return value;
}

} // namespace VLCore
