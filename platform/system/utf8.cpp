/*
 * Reads UTF-8 with ICU's macros, which step an int32_t index over the bytes. utf8_character is the
 * strict reader: it returns 0 at ill-formed bytes, and is_valid_utf8 walks a whole text with it.
 * decode_utf8 is the lenient one, putting a replacement character where bytes can't be read.
 */
#include "platform/system/utf8.hpp"

#include <unicode/utf8.h>

#include <cstdint>
#include <limits>

namespace rc {

namespace {

// ICU indexes with int32_t; longer texts are read in that many bytes, which no game text reaches.
std::int32_t icu_length(std::string_view text) {
  return std::int32_t(std::min<std::size_t>(text.size(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::size_t utf8_character(std::string_view text, char32_t& code) {
  if (text.empty()) return 0;
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  std::int32_t i = 0;
  UChar32 c = 0;
  U8_NEXT(s, i, icu_length(text), c);
  // U8_NEXT gives a negative value for ill-formed bytes; `code` is then left as it was.
  if (c < 0) return 0;
  code = char32_t(c);
  return std::size_t(i);
}

bool is_valid_utf8(std::string_view text) {
  char32_t code = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t n = utf8_character(text.substr(pos), code);
    if (n == 0) return false;
    pos += n;
  }
  return true;
}

std::vector<char32_t> decode_utf8(std::string_view text) {
  std::vector<char32_t> out;
  decode_utf8(text, out);
  return out;
}

void decode_utf8(std::string_view text, std::vector<char32_t>& out) {
  out.clear();
  // Each code point takes at least one byte, so the byte count is always enough room for the loop.
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::int32_t length = icu_length(text);
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);  // past an ill-formed part, its maximal subpart
    out.push_back(c < 0 ? U'\uFFFD' : char32_t(c));
  }
}

std::size_t code_points_prefix(std::string_view text, std::size_t limit) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::int32_t length = icu_length(text);
  std::int32_t i = 0;
  // Counts code points but returns bytes: with limit 2, "éab" gives 3, two for the é and one for
  // the a.
  for (std::size_t n = 0; n < limit && i < length; ++n) U8_FWD_1(s, i, length);
  return std::size_t(i);
}

}  // namespace rc
