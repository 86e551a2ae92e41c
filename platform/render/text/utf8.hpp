#pragma once
// UTF-8 to code points; a broken byte sequence gives U+FFFD and decoding goes on.
#include <string_view>
#include <vector>

namespace rc {

std::vector<char32_t> decode_utf8(std::string_view s);
// Into `out` (cleared first), which keeps its room between calls.
void decode_utf8(std::string_view s, std::vector<char32_t>& out);

}  // namespace rc
