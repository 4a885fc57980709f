// Base64 text of bytes and back, in the standard alphabet with '=' padding (RFC 4648 section 4).
// Decoding is strict about the alphabet and the padding, so damaged text is reported rather than half-read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Engine
{

class Base64
{
public:
    static std::string Encode(std::string_view bytes);
    // Spaces, tabs and line breaks are skipped (text that was wrapped). Nothing when any other character is outside
    // the alphabet, the padding is misplaced or the length is not a multiple of four.
    static std::optional<std::string> Decode(std::string_view text);
};

} // namespace Engine
