/*
 * Turns UTF-8 into code points in one pass, each lead byte telling how many continuation bytes to
 * read.
 */
#include "platform/render/text/utf8.hpp"

namespace rc {

std::vector<char32_t> decode_utf8(std::string_view s) {
  std::vector<char32_t> out;
  decode_utf8(s, out);
  return out;
}

void decode_utf8(std::string_view s, std::vector<char32_t>& out) {
  out.clear();
  // Each pass of the loop consumes at least one byte and adds one code point, so this room
  // suffices.
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    const bool truncated = extra > 0 && i + std::size_t(extra) >= s.size();
    if (extra < 0 || truncated) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + std::size_t(k)]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // E2 82 AC goes 0x2, 0x82, 0x20AC.
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      // Only the lead is skipped, so the byte that broke the sequence is tried as a lead itself:
      // C3 41 gives U+FFFD, then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += std::size_t(extra) + 1;
  }
}

}  // namespace rc
