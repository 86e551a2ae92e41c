#include "platform/system/number_format.hpp"

#include <unicode/bytestream.h>
#include <unicode/fieldpos.h>
#include <unicode/fmtable.h>
#include <unicode/format.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/system/grouping_rule.hpp"

namespace rc {

namespace {

// Numbers whose ICU text the learnt rule must match exactly: every length up to the extremes,
// around the grouping edges, negative too.
constexpr std::int64_t kProbes[] = {0,
                                    7,
                                    12,
                                    100,
                                    999,
                                    1000,
                                    4999,
                                    5000,
                                    12345,
                                    99999,
                                    100000,
                                    1234567,
                                    12345678,
                                    2147483647,
                                    -1,
                                    -999,
                                    -1000,
                                    -4999,
                                    -1234567,
                                    INT64_MAX,
                                    INT64_MIN,
                                    123456789012,
                                    1000000000000000};
// A 64-bit number with a separator every digit would still fit.
constexpr std::size_t kMaxText = 128;

// "id_ID.UTF-8@euro" -> "id_ID"; the C library's names carry a code set and a modifier that
// the formatting library's locale names do not.
std::string language_part(const std::string& posix) {
  std::string_view s(posix);
  s = s.substr(0, s.find_first_of(".@"));
  if (s == "C" || s == "POSIX") return "";
  return std::string(s);
}

icu::Locale usable_locale(const std::string& name) {
  const std::string base = language_part(name);
  if (base.empty()) return icu::Locale::getEnglish();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale loc = icu::Locale::forLanguageTag(base, status);
  if (U_FAILURE(status) || loc.isBogus()) loc = icu::Locale(base.c_str());
  // A name that is no language code would fall back to the library's neutral root form.
  const std::string_view language = loc.isBogus() ? "" : loc.getLanguage();
  const bool letters = std::all_of(language.begin(), language.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  if (language.size() < 2 || language.size() > 3 || !letters) return icu::Locale::getEnglish();
  return loc;
}

// Formats through ICU into `out`; false when ICU could not.
bool icu_grouped(const icu::Format& format, std::int64_t n, std::string& out) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString text;
  icu::FieldPosition pos(icu::FieldPosition::DONT_CARE);
  format.format(icu::Formattable(static_cast<int64_t>(n)), text, pos, status);
  char utf8[kMaxText];
  icu::CheckedArrayByteSink sink(utf8, sizeof utf8);
  if (U_SUCCESS(status)) text.toUTF8(sink);
  if (U_FAILURE(status) || sink.Overflowed()) return false;
  out.assign(utf8, std::size_t(sink.NumberOfBytesAppended()));
  return true;
}

void plain_digits(std::int64_t n, std::string& out) {
  char digits[24];
  out.assign(digits, std::size_t(std::to_chars(digits, digits + sizeof digits, n).ptr - digits));
}

}  // namespace

// A locale's grouping as ICU writes whole numbers, learnt from ICU's own text.
struct NumberFormat::Rule : GroupingRule {
  // Reads the rule from ICU's text of a long number and of -1.
  static std::optional<Rule> learn(const icu::Format& format) {
    std::string text, negative;
    if (!icu_grouped(format, 1234567890123, text) || !icu_grouped(format, -1, negative)) return std::nullopt;
    Rule r;
    if (negative.size() < 2 || negative.back() != '1') return std::nullopt;
    r.minus = negative.substr(0, negative.size() - 1);
    std::vector<std::size_t> groups;
    std::size_t i = 0;
    while (i < text.size()) {
      const std::size_t start = i;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
      groups.push_back(i - start);
      const std::size_t gap = i;
      while (i < text.size() && (text[i] < '0' || text[i] > '9')) ++i;
      if (i == gap) break;
      const std::string sep = text.substr(gap, i - gap);
      if (!r.separator.empty() && sep != r.separator) return std::nullopt;
      r.separator = sep;
    }
    if (groups.size() < 3 || r.separator.empty()) return std::nullopt;
    r.primary = groups.back();
    r.secondary = groups[groups.size() - 2];
    if (r.primary == 0 || r.secondary == 0) return std::nullopt;
    return r;
  }
};

struct NumberFormat::Impl {
  // The formatter as a Format, which formats into a caller's string through working storage of
  // its own on the stack.
  std::unique_ptr<icu::Format> format;
  // ICU allocates for every number it formats, so numbers are written by the locale's rule,
  // learnt from ICU and checked against it at start; a locale whose numbers the rule does not
  // write exactly as ICU does (another digit set, no grouping below five digits) keeps ICU.
  std::optional<Rule> rule;
};

NumberFormat::NumberFormat(const std::string& locale) {
  const icu::Locale loc = usable_locale(locale);
  UErrorCode status = U_ZERO_ERROR;
  tag_ = loc.toLanguageTag<std::string>(status);
  if (U_FAILURE(status)) tag_ = "en";
  // The locale's own grouping rule, as the player's other programs write numbers.
  const icu::number::LocalizedNumberFormatter formatter =
      icu::number::NumberFormatter::withLocale(loc).precision(icu::number::Precision::integer());
  UErrorCode made = U_ZERO_ERROR;
  impl_ = std::make_unique<Impl>(Impl{std::unique_ptr<icu::Format>(formatter.toFormat(made)), std::nullopt});
  if (U_FAILURE(made)) {
    impl_->format.reset();
    return;
  }
  std::optional<Rule> rule = Rule::learn(*impl_->format);
  std::string by_icu, by_rule;
  for (const std::int64_t n : kProbes) {
    if (!rule) break;
    rule->write(n, by_rule);
    if (!icu_grouped(*impl_->format, n, by_icu) || by_icu != by_rule) rule.reset();
  }
  impl_->rule = std::move(rule);
}

NumberFormat::~NumberFormat() = default;

std::string NumberFormat::grouped(std::int64_t n) const {
  std::string out;
  grouped(n, out);
  return out;
}

void NumberFormat::grouped(std::int64_t n, std::string& out) const {
  if (impl_->rule)
    impl_->rule->write(n, out);
  else if (!impl_->format || !icu_grouped(*impl_->format, n, out))
    plain_digits(n, out);
}

std::string NumberFormat::environment_locale() {
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return "";
}

}  // namespace rc
