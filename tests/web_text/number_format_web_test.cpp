// The web build's number grouping (no ICU): the game's two languages, every other locale as
// English. Built natively from platform/system/number_format_web.cpp.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/system/number_format.hpp"

namespace rc {
namespace {

TEST(NumberFormatWeb, GroupsTheGameLanguagesAndWritesOthersAsEnglish) {
  struct Case {
    const char* locale;
    std::int64_t n;
    const char* shown;
    const char* tag;
  };
  const Case cases[] = {
      {"en", 5000, "5,000", "en"},
      {"en_GB.UTF-8", -4999, "-4,999", "en-GB"},
      {"id_ID.UTF-8", 2147483647, "2.147.483.647", "id-ID"},
      {"id", 999, "999", "id"},
      {"en", INT64_MIN, "-9,223,372,036,854,775,808", "en"},
      {"de_DE", 5000, "5,000", "en"},
      {"C.UTF-8", 1000, "1,000", "en"},
      {"", 0, "0", "en"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const NumberFormat f(c.locale);
    std::string kept = "a longer text that was there before";
    f.grouped(c.n, kept);
    EXPECT_EQ(kept, c.shown);
    EXPECT_EQ(f.locale(), c.tag);
  }
}

}  // namespace
}  // namespace rc
