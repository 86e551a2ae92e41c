#include "platform/system/link_service.hpp"

#include "platform/system/log.hpp"
#include "platform/system/printable.hpp"

namespace rc {

namespace {

// How much of a refused address its log line shows.
constexpr std::size_t kShownBytes = 120;

bool starts_with_ignoring_case(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string LinkService::refusal(std::string_view url) {
  if (url.empty()) return "it is empty";
  if (url.size() > kMaxLength) return "it is longer than " + std::to_string(kMaxLength) + " bytes";
  if (url.front() == '-') return "it starts with \"-\"";
  for (const char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) return "it contains a control character";
    if (c == ' ') return "it contains a blank";
    // Addresses travel as ASCII (anything else percent-encoded); a raw byte above it could be
    // a blank or a direction mark that a reader of the address would not see.
    if (c >= 0x80) return "it contains a character outside ASCII";
  }
  std::size_t rest = 0;
  if (starts_with_ignoring_case(url, "https://"))
    rest = 8;
  else if (starts_with_ignoring_case(url, "http://"))
    rest = 7;
  else
    return "it is not an http or https address";
  const std::size_t host_end = url.find_first_of("/?#", rest);
  const std::string_view authority = url.substr(rest, host_end == std::string_view::npos ? url.npos : host_end - rest);
  const std::size_t at = authority.rfind('@');
  const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  if (host.empty() || host.front() == ':') return "it names no host";
  // "https://quorel.example@evil.example/" reads as the maker's site and opens another, and a
  // password in an address ends up in the browser's history.
  if (at != std::string_view::npos) return "it carries a user name or password";
  return "";
}

bool LinkService::open(const std::string& url) {
  const std::string why = refusal(url);
  if (!why.empty()) {
    log_.error("Link refused, " + why + ": " + printable(url, kShownBytes));
    return false;
  }
  return launch(url);
}

bool RecordingLinkService::launch(const std::string& url) {
  opened_.push_back(url);
  log().info("Link recorded: " + printable(url));
  return true;
}

}  // namespace rc
