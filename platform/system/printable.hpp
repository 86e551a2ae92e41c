#pragma once
// Text from outside the game (a server's reply, a stored value, a link) as it goes into a log line.
#include <cstddef>
#include <string>
#include <string_view>

namespace rc {

// How much of an outside text a log line shows.
inline constexpr std::size_t kPrintableBytes = 300;

// `text` with its control bytes (C0, DEL, C1), direction marks and overrides, and every byte that
// is not part of valid UTF-8 written as \xNN, so a reply can neither retitle nor clear the
// player's terminal, start a new line or turn the line around. A text longer than `max_bytes` is
// cut at a character before that many bytes and ends with "... (N bytes)".
std::string printable(std::string_view text, std::size_t max_bytes = kPrintableBytes);

// C0 and C1 controls, DEL, and the marks, embeddings, overrides and isolates that reorder the
// rest of a line: what a terminal or a text view acts on instead of showing.
bool is_control_or_direction_mark(char32_t c);

}  // namespace rc
