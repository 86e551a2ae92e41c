// Whole numbers with the digit grouping of the player's locale.
#include "platform/system/number_format.hpp"

#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>

namespace rc {
namespace {

TEST(NumberFormat, GroupsDigitsAsTheLocaleDoes) {
  struct Case {
    const char* locale;
    std::int64_t n;
    const char* shown;
  };
  const Case cases[] = {
      {"en", 5000, "5,000"},
      {"en_US.UTF-8", 1234567, "1,234,567"},
      {"en-GB", -4999, "-4,999"},
      {"id", 5000, "5.000"},
      {"id_ID.UTF-8", 2147483647, "2.147.483.647"},
      {"id_ID.utf8@euro", 100, "100"},
      {"de_DE", 5000, "5.000"},
      {"en", INT64_MIN, "-9,223,372,036,854,775,808"},
      // Groups of two above the last three, and no grouping of four digits: as ICU writes them.
      {"hi", 1234567, "12,34,567"},
      {"es", 1000, "1000"},
      {"es", 1234567, "1.234.567"},
      // No usable locale: English, the game's default language.
      {"", 5000, "5,000"},
      {"C", 5000, "5,000"},
      {"POSIX", 5000, "5,000"},
      {"C.UTF-8", 5000, "5,000"},
      {"!!", 5000, "5,000"},
  };
  for (const Case& c : cases) {
    const NumberFormat f(c.locale);
    EXPECT_EQ(f.grouped(c.n), c.shown) << '"' << c.locale << '"';
    // Written over an older, longer text, as a Text's string is during play.
    std::string kept = "a longer text that was there before";
    f.grouped(c.n, kept);
    EXPECT_EQ(kept, c.shown) << '"' << c.locale << '"';
  }
}

TEST(NumberFormat, EnvironmentLocaleTakesLcAllThenLcNumericThenLang) {
  const char* names[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
  struct Saved {
    std::string name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  for (const char* n : names) {
    const char* v = std::getenv(n);
    saved.push_back({n, v ? std::optional<std::string>(v) : std::nullopt});
  }
  ::setenv("LANG", "en_US.UTF-8", 1);
  ::setenv("LC_NUMERIC", "id_ID.UTF-8", 1);
  ::setenv("LC_ALL", "", 1);
  EXPECT_EQ(NumberFormat::environment_locale(), "id_ID.UTF-8");
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  EXPECT_EQ(NumberFormat::environment_locale(), "de_DE.UTF-8");
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_NUMERIC");
  EXPECT_EQ(NumberFormat::environment_locale(), "en_US.UTF-8");
  for (const Saved& s : saved)
    if (s.value)
      ::setenv(s.name.c_str(), s.value->c_str(), 1);
    else
      ::unsetenv(s.name.c_str());
}

}  // namespace
}  // namespace rc
