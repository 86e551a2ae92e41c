/*
 * Checks, measures and converts short texts without keeping any state. The UTF-8 scans walk code
 * point by code point through one decoder, which reports malformed bytes as length 0; each loop
 * stops there, since it could not move on. The name and URL checks combine these scans with byte
 * limits and forbidden characters. Time parsing builds on the strict number parser and then adds
 * the ranges of its own fields.
 */
#include "server/text_rules.hpp"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>

#include "platform/system/utf8.hpp"

namespace rcserver {
namespace {

constexpr std::size_t kMaxNicknameUnits = 17;

// One code point at `pos`: its length, or 0 when the bytes are not UTF-8.
std::size_t decode(std::string_view text, std::size_t pos, char32_t& out) {
  return rc::utf8_character(text.substr(pos), out);
}

bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// A code point above U+FFFF is a surrogate pair in UTF-16 and so counts twice.
std::size_t units(char32_t cp) { return cp > 0xFFFF ? 2 : 1; }

}  // namespace

bool is_valid_utf8(std::string_view text) { return rc::is_valid_utf8(text); }

bool has_control_chars(std::string_view text) {
  char32_t cp = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t len = decode(text, pos, cp);
    // Malformed bytes end the scan with false, so this answer means little alone; the callers
    // below require is_valid_utf8 as well.
    if (len == 0) return false;
    if (is_control(cp)) return true;
    pos += len;
  }
  return false;
}

std::size_t utf16_length(std::string_view text) {
  std::size_t total = 0;
  char32_t cp = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t len = decode(text, pos, cp);
    if (len == 0) return total;
    total += units(cp);
    pos += len;
  }
  return total;
}

std::string nickname_with_suffix(std::string_view base, int suffix) {
  const std::string tail = std::to_string(suffix);
  // An int prints in at most 11 characters, so this cannot wrap below zero. Suffix 12 leaves 15
  // units: a base of 20 ASCII letters keeps its first 15.
  const std::size_t room = kMaxNicknameUnits - tail.size();
  std::string out;
  std::size_t total = 0;
  char32_t cp = 0;
  for (std::size_t pos = 0; pos < base.size();) {
    const std::size_t len = decode(base, pos, cp);
    // Stops before a character that would only half fit: with one unit left, a two-unit emoji is
    // dropped whole.
    if (len == 0 || total + units(cp) > room) break;
    total += units(cp);
    out.append(base.substr(pos, len));
    pos += len;
  }
  return out + tail;
}

std::optional<std::int64_t> parse_whole_number(std::string_view text) {
  // The largest accepted value has ten digits, and any ten digits fit in 64 bits, so the range
  // test below sees the true number.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reads a minus sign, so "-0" would otherwise pass as 0; comparing `end` refuses
  // trailing characters, as in "12a".
  if (ec != std::errc() || end != text.data() + text.size() || text.front() == '-' || text.front() == '+')
    return std::nullopt;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return value;
}

bool is_valid_player_id(std::string_view text) {
  if (text.empty() || text.size() > 16) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool is_valid_name(std::string_view text) {
  if (text.empty() || text.size() > 64 || !is_valid_utf8(text) || has_control_chars(text)) return false;
  return text.find_first_of(",@#") == std::string_view::npos;
}

bool is_valid_ad_url(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() > 2048 || !url.starts_with(kScheme) || url.size() == kScheme.size()) return false;
  if (!is_valid_utf8(url) || has_control_chars(url)) return false;
  if (url[kScheme.size()] == '/') return false;
  return url.find_first_of(" #") == std::string_view::npos;
}

std::string utc_time_text(std::int64_t ms) {
  using namespace std::chrono;
  const sys_time<milliseconds> t{milliseconds(ms)};
  // floor rounds down before 1970 too, so the time of day is never negative: -1 ms gives
  // 1969-12-31T23:59:59.999Z.
  const sys_days day = floor<days>(t);
  const year_month_day ymd(day);
  const hh_mm_ss<milliseconds> time(t - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
  return text;
}

std::optional<std::int64_t> parse_utc_time(std::string_view text) {
  using namespace std::chrono;
  if (text.ends_with('Z')) text.remove_suffix(1);
  int fraction = 0;
  // 19 characters, a dot and exactly three digits, so the fraction is milliseconds without
  // scaling; ".5" fails the length test below.
  if (text.size() == 23 && text[19] == '.') {
    const auto parsed = parse_whole_number(text.substr(20));
    if (!parsed) return std::nullopt;
    fraction = static_cast<int>(*parsed);
    text = text.substr(0, 19);
  }
  // YYYY-MM-DDTHH:MM:SS, each field digits.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
    return std::nullopt;
  const auto field = [&](std::size_t at, std::size_t size) { return parse_whole_number(text.substr(at, size)); };
  const auto y = field(0, 4), mo = field(5, 2), d = field(8, 2), h = field(11, 2), mi = field(14, 2), s = field(17, 2);
  if (!y || !mo || !d || !h || !mi || !s || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
  const year_month_day ymd{year(static_cast<int>(*y)), month(static_cast<unsigned>(*mo)),
                           day(static_cast<unsigned>(*d))};
  // Catches what the digits alone allow, such as month 13 or February 30.
  if (!ymd.ok()) return std::nullopt;
  const auto t = sys_days(ymd) + hours(*h) + minutes(*mi) + seconds(*s) + milliseconds(fraction);
  return duration_cast<milliseconds>(t.time_since_epoch()).count();
}

}  // namespace rcserver
