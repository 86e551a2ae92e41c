// The characters a reader sees, by ICU's break iterator (the web build has utf8_graphemes_web.cpp).
#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/system/utf8.hpp"

namespace rc {

namespace {

// ICU indexes with int32_t; longer texts are read in that many bytes, which no game text reaches.
std::int32_t grapheme_length(std::string_view text) {
  return std::int32_t(std::min<std::size_t>(text.size(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::size_t last_grapheme_start(std::string_view text) {
  if (text.empty()) return 0;
  if (!is_valid_utf8(text)) return text.size() - 1;
  UErrorCode status = U_ZERO_ERROR;
  UText* ut = utext_openUTF8(nullptr, text.data(), grapheme_length(text), &status);
  UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
  std::size_t start = text.size() - 1;
  if (U_SUCCESS(status)) {
    ubrk_setUText(it, ut, &status);
    // A UTF-8 UText's native indices are byte offsets.
    const std::int32_t last = ubrk_preceding(it, grapheme_length(text));
    if (U_SUCCESS(status) && last != UBRK_DONE) start = std::size_t(last);
  }
  ubrk_close(it);
  utext_close(ut);
  return start;
}

}  // namespace rc
