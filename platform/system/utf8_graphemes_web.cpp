// The characters a reader sees in the web build, which has no ICU: the grapheme cluster rules a
// nickname needs, by ranges (combining marks, joiners, variation selectors, skin tones, emoji tags,
// flag pairs and CR LF), where the native build asks ICU's break iterator.
#include <cstdint>

#include "platform/system/utf8.hpp"

namespace rc {

namespace {

// A code point that stays with the one before it.
bool extends(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x0591 && c <= 0x05BD) ||
         (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || (c >= 0x0900 && c <= 0x0903) ||
         (c >= 0x093A && c <= 0x094F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) || c == 0x200C ||
         c == 0x200D || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
         (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF);
}

bool regional_indicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

}  // namespace

std::size_t last_grapheme_start(std::string_view text) {
  if (text.empty()) return 0;
  if (!is_valid_utf8(text)) return text.size() - 1;
  std::size_t start = 0;
  char32_t before = 0;
  int indicators = 0;  // regional indicators in a row, ending at `before`
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c = 0;
    const std::size_t n = utf8_character(text.substr(pos), c);
    const bool joined = pos > 0 && (extends(c) || before == 0x200D || (before == U'\r' && c == U'\n') ||
                                    (regional_indicator(c) && indicators % 2 == 1));
    if (!joined) start = pos;
    indicators = regional_indicator(c) ? indicators + 1 : 0;
    before = c;
    pos += n;
  }
  return start;
}

}  // namespace rc
