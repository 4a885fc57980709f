// The markup a UI text may carry: <b>bold</b>, <i>italic</i> and <colour=#RRGGBB>colour</colour> (also spelt
// <color=...>, with #RRGGBBAA for alpha), nested freely. Anything that is not one of these tags, and a closing tag
// with nothing open to close, stays in the text as written. Also decodes UTF-8 (a broken byte becomes U+FFFD).
#pragma once

#include "Engine/Base/Maths.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI
{

struct StyledCharacter
{
    char32_t codepoint = 0;
    bool bold = false;
    bool italic = false;
    std::optional<Colour> colour;
};

// UTF-8 to code points.
std::u32string DecodeUtf8(std::string_view text);

// The characters of a text with the style each one is drawn in. Without markup every tag is plain text.
std::vector<StyledCharacter> ParseRichText(std::string_view text, bool markup, bool bold = false, bool italic = false);

// The text without its markup tags (what a player reads).
std::string StripRichText(std::string_view text);

} // namespace Engine::UI
