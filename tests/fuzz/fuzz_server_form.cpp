// The server's reading of a form body or a query string: fields it reads, written again with
// every byte escaped, read back the same; and any list of fields, escaped, reads back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "server/form_decoding.hpp"

namespace {

std::string escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out;
}

std::string encode(const rcserver::Fields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    out += escape(name) + "=" + escape(value);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  rcserver::Fields read;
  if (rcserver::decode_fields(text, read)) {
    rcserver::Fields again;
    if (!rcserver::decode_fields(encode(read), again) || again != read) std::abort();
  }
  // The bytes as names and values separated by NUL, as the game might send them.
  rcserver::Fields sent;
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t at = text.find('\0', start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) sent.emplace(parts[i], parts[i + 1]);
  rcserver::Fields received;
  if (!rcserver::decode_fields(encode(sent), received) || received != sent) std::abort();
  return 0;
}
