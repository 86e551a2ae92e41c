#include "platform/system/number_format.hpp"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace rc {

namespace {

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

}  // namespace

struct NumberFormat::Impl {
  icu::number::LocalizedNumberFormatter formatter;
};

NumberFormat::NumberFormat(const std::string& locale) {
  const icu::Locale loc = usable_locale(locale);
  UErrorCode status = U_ZERO_ERROR;
  tag_ = loc.toLanguageTag<std::string>(status);
  if (U_FAILURE(status)) tag_ = "en";
  // The locale's own grouping rule, as the player's other programs write numbers.
  impl_ = std::make_unique<Impl>(
      Impl{icu::number::NumberFormatter::withLocale(loc).precision(icu::number::Precision::integer())});
}

NumberFormat::~NumberFormat() = default;

std::string NumberFormat::grouped(std::int64_t n) const {
  UErrorCode status = U_ZERO_ERROR;
  const icu::number::FormattedNumber f = impl_->formatter.formatInt(n, status);
  const icu::UnicodeString text = f.toString(status);
  if (U_FAILURE(status)) return std::to_string(n);
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string NumberFormat::environment_locale() {
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return "";
}

}  // namespace rc
