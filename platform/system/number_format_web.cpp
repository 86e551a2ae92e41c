// The web build's number format: ICU and its locale data are not in the page (a large download
// for two languages), so the grouping comes from a table of the game's languages; any other
// locale formats as English, the game's default language.
#include <cstdlib>
#include <string_view>

#include "platform/system/grouping_rule.hpp"
#include "platform/system/number_format.hpp"

namespace rc {

struct NumberFormat::Rule : GroupingRule {};
struct NumberFormat::Impl {
  Rule rule;
};

namespace {

// "id_ID.UTF-8" -> {"id", "id-ID"}; empty when it is no language name.
std::pair<std::string, std::string> web_language(const std::string& posix) {
  std::string_view s(posix);
  s = s.substr(0, s.find_first_of(".@"));
  std::string tag(s);
  for (char& c : tag)
    if (c == '_') c = '-';
  return {tag.substr(0, tag.find('-')), tag};
}

}  // namespace

NumberFormat::NumberFormat(const std::string& locale) : impl_(std::make_unique<Impl>()) {
  auto [language, tag] = web_language(locale);
  impl_->rule.minus = "-";
  if (language == "id") {
    impl_->rule.separator = ".";
    tag_ = tag;
  } else {
    impl_->rule.separator = ",";
    tag_ = language == "en" ? tag : "en";
  }
}

NumberFormat::~NumberFormat() = default;

std::string NumberFormat::grouped(std::int64_t n) const {
  std::string out;
  grouped(n, out);
  return out;
}

void NumberFormat::grouped(std::int64_t n, std::string& out) const { impl_->rule.write(n, out); }

// The browser's language, which emscripten hands the program as LANG.
std::string NumberFormat::environment_locale() {
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return "";
}

}  // namespace rc
