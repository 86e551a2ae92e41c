#pragma once
// UTF-8 for the whole tree (the game's text, its log, its server), on ICU: a code point only from
// well-formed bytes (overlong forms, surrogates, values past U+10FFFF and cut sequences are
// refused), and the characters a reader sees (grapheme clusters: a letter with its accents, a
// flag, an emoji with its modifiers) as ICU's break iterator finds them.
#include <cstddef>
#include <string_view>
#include <vector>

namespace rc {

// The length in bytes of the well-formed code point at the start of `text`, stored in `code`;
// 0 when the text is empty or starts with bytes that are not UTF-8.
std::size_t utf8_character(std::string_view text, char32_t& code);
bool is_valid_utf8(std::string_view text);

// Code points; each ill-formed part (as ICU delimits it) gives one U+FFFD, and decoding goes on.
std::vector<char32_t> decode_utf8(std::string_view text);
// Into `out` (cleared first), which keeps its room between calls.
void decode_utf8(std::string_view text, std::vector<char32_t>& out);

// The byte where the text's last character starts (0 for an empty text): a backspace removes
// from there. Text that is not UTF-8 gives the last byte.
std::size_t last_grapheme_start(std::string_view text);
// The length in bytes of the first `limit` code points (all of it when it has fewer).
std::size_t code_points_prefix(std::string_view text, std::size_t limit);

}  // namespace rc
