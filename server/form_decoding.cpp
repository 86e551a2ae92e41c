/*
 * Splits form text at "&", then each pair at its first "=", and only then undoes the escapes, so
 * an escaped separator (%26 or %3D) stays part of its name or value. A malformed escape comes back
 * from unescape as nullopt and ends the decoding.
 */
#include "server/form_decoding.hpp"

#include <string>

namespace rcserver {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c != '%') {
      out += c;
    } else {
      // Both digits have to be there: "%4" is refused, since 0 + 2 >= 2, while "%41" gives 4 * 16
      // + 1 = 65, an "A".
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    }
  }
  return out;
}

}  // namespace

bool decode_fields(std::string_view text, Fields& fields) {
  while (!text.empty()) {
    const auto amp = text.find('&');
    const std::string_view pair = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view{} : text.substr(amp + 1);
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    auto name = unescape(pair.substr(0, eq));
    // A pair without "=" is a name with an empty value; further "=" signs belong to the value, so
    // a=b=c gives b=c.
    auto value = unescape(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
    if (!name || !value) return false;
    fields.emplace(std::move(*name), std::move(*value));
  }
  return true;
}

}  // namespace rcserver
