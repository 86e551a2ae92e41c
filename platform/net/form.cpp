#include "platform/net/form.hpp"

namespace rc {

namespace {

// Percent-encodes every byte but the unreserved characters of RFC 3986, as URLs and forms take it.
std::string escape(const std::string& s) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string Form::encode() const {
  std::string body;
  for (const auto& [name, value] : fields_) {
    if (!body.empty()) body += '&';
    body += escape(name);
    body += '=';
    body += escape(value);
  }
  return body;
}

}  // namespace rc
