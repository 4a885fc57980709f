// The framework's own JSON writer and reader. Its exact output is part of the stored save-data format, so it is
// written here rather than taken from a library: ", " between members and elements, a colon without spaces, every
// character outside printable ASCII as a lower-case \u escape of its UTF-16 code units, numbers as doubles in a
// 15-significant-digit general format. The reader types numbers by their text (see JsonDecode).
#pragma once

#include "Core/SaveData/SaveValue.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace VLCore
{

class JsonSerializer
{
public:
    enum Token
    {
        TOKEN_NONE = 0,
        TOKEN_CURLY_OPEN = 1,
        TOKEN_CURLY_CLOSE = 2,
        TOKEN_SQUARED_OPEN = 3,
        TOKEN_SQUARED_CLOSE = 4,
        TOKEN_COLON = 5,
        TOKEN_COMMA = 6,
        TOKEN_STRING = 7,
        TOKEN_NUMBER = 8,
        TOKEN_TRUE = 9,
        TOKEN_FALSE = 10,
        TOKEN_NULL = 11,
    };

    // The writer's text buffer starts this large: a bucket's text rarely needs more.
    static constexpr std::size_t BUILDER_CAPACITY = 2000;
    // Deepest nesting of arrays and objects either direction accepts, so no input can exhaust the stack. Stored
    // buckets nest two levels.
    static constexpr int MAX_DEPTH = 128;

    // The JSON text of `value`; nothing when it nests deeper than MAX_DEPTH.
    // Strings: \" \\ \b \f \n \r \t as two-character escapes, space to tilde as themselves, every other UTF-16 code
    // unit as \u and four lower-case hex digits (a character beyond the Basic Multilingual Plane is two surrogate
    // escapes). Invalid UTF-8 is written as U+FFFD, one per byte that does not begin a valid sequence.
    // Numbers: ints and longs in exact decimal; floats widened to double in the general format with at most 15
    // significant digits ("1", "0.100000001490116", "1E+20", "1E-05"), negative zero as "-0", and the bare words
    // NaN, Infinity and -Infinity for the non-finite ones.
    static std::optional<std::string> JsonEncode(const SaveValue& value);

    // The value of JSON text; nothing when the text is not valid UTF-8, not JSON, nests deeper than MAX_DEPTH or
    // has anything but whitespace after its value. Objects become tables (a repeated member name keeps its last
    // value), arrays lists. Strings understand \" \\ \/ \b \f \n \r \t and \uXXXX (a high-surrogate escape joins
    // the low-surrogate escape after it; an unpaired surrogate becomes U+FFFD); any other escaped character is
    // dropped. A number token is the longest run of 0123456789+-.eE, typed by its text:
    //   1. with a '.', or with an 'e' or 'E': a 32-bit float;
    //   2. else up to 9 characters: a 32-bit int;
    //   3. else 10 or 11 characters: a 64-bit int, held as a 32-bit int when it lies in the 32-bit range;
    //   4. else a 64-bit int.
    // The words NaN, Infinity and -Infinity, and the token -0, are floats too (the writer's forms for them).
    static std::optional<SaveValue> JsonDecode(std::string_view json);

    // A double in the writer's number format.
    static std::string FormatNumber(double value);

    // Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
    static bool IsValidUtf8(std::string_view text);
};

} // namespace VLCore
