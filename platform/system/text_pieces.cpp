/*
 * Rewrites a caller's string from pieces; it is cleared before they are read, so no piece may view
 * that same string.
 */
#include "platform/system/text_pieces.hpp"

namespace rc {

void write_pieces(std::string& out, std::initializer_list<TextPiece> pieces) {
  out.clear();
  for (const TextPiece& p : pieces) out += p.view();
}

void write_format(std::string& out, std::string_view pattern, std::initializer_list<TextPiece> pieces) {
  out.clear();
  const TextPiece* next = pieces.begin();
  std::size_t at = 0;
  for (std::size_t hole = pattern.find("{}"); hole != std::string_view::npos; hole = pattern.find("{}", at)) {
    if (next == pieces.end()) break;
    out.append(pattern, at, hole - at);
    out += (next++)->view();
    // The search goes on in the pattern alone, so a "{}" inside a piece stays literal.
    at = hole + 2;
  }
  out.append(pattern, at);
}

}  // namespace rc
