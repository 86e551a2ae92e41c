#include "platform/system/number_format.hpp"

#include <unicode/bytestream.h>
#include <unicode/fieldpos.h>
#include <unicode/fmtable.h>
#include <unicode/format.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace rc {

namespace {

// ICU compiles a formatter's rules on its third use.
constexpr int kWarmUses = 4;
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

}  // namespace

struct NumberFormat::Impl {
  // The formatter as a Format, which formats into a caller's string through working storage of
  // its own on the stack (a FormattedNumber would be allocated for every number).
  std::unique_ptr<icu::Format> format;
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
  impl_ = std::make_unique<Impl>(Impl{std::unique_ptr<icu::Format>(formatter.toFormat(made))});
  if (U_FAILURE(made)) impl_->format.reset();
  // The formatter works its rules out on its first few uses, and some per kind of number;
  // doing that here keeps the cost (and its memory) out of play.
  std::string warm;
  for (int i = 0; i < kWarmUses; ++i)
    for (const std::int64_t n : {0, 7, 100, 5000, 1234567, -4999}) grouped(n, warm);
}

NumberFormat::~NumberFormat() = default;

std::string NumberFormat::grouped(std::int64_t n) const {
  std::string out;
  grouped(n, out);
  return out;
}

void NumberFormat::grouped(std::int64_t n, std::string& out) const {
  UErrorCode status = U_ZERO_ERROR;
  // Short enough for the strings' own inline storage.
  icu::UnicodeString text;
  icu::FieldPosition pos(icu::FieldPosition::DONT_CARE);
  if (impl_->format) impl_->format->format(icu::Formattable(static_cast<int64_t>(n)), text, pos, status);
  char utf8[kMaxText];
  icu::CheckedArrayByteSink sink(utf8, sizeof utf8);
  if (impl_->format && U_SUCCESS(status)) text.toUTF8(sink);
  if (!impl_->format || U_FAILURE(status) || sink.Overflowed()) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.assign(digits, end);
    return;
  }
  out.assign(utf8, std::size_t(sink.NumberOfBytesAppended()));
}

std::string NumberFormat::environment_locale() {
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return "";
}

}  // namespace rc
