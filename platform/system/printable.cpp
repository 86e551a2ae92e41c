/*
 * Turns text into a string fit for a log line in one pass: it decodes one character at a time,
 * then copies it whole or escapes its bytes one by one.
 */
#include "platform/system/printable.hpp"

#include <algorithm>

#include "platform/system/utf8.hpp"

namespace rc {

namespace {

void escape(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 0xf];
}

}  // namespace

bool is_control_or_direction_mark(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x061c || c == 0x200e || c == 0x200f ||
         (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

std::string printable(std::string_view text, std::size_t max_bytes) {
  std::string out;
  out.reserve(std::min(text.size(), max_bytes) + 16);
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t code = 0;
    const std::size_t n = utf8_character(text.substr(i), code);
    // The limit counts source bytes, not output, where an escape takes four. With max_bytes 4,
    // three ASCII letters and a two-byte character stop at i = 3, since 3 + 2 > 4.
    if (i + std::max<std::size_t>(n, 1) > max_bytes) break;
    if (n == 0) {
      escape(out, static_cast<unsigned char>(text[i]));
      i += 1;
    } else if (is_control_or_direction_mark(code)) {
      for (std::size_t k = 0; k < n; ++k) escape(out, static_cast<unsigned char>(text[i + k]));
      i += n;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace rc
