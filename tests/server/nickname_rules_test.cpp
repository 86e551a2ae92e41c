#include "server/nickname_rules.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace rcserver {
namespace {

TEST(NicknameRules, CleaningKeepsWhatShowsAndFitsTheList) {
  const NicknameRules rules;
  struct Case {
    std::string requested, expected;
  };
  const Case cases[] = {
      {"Ace", "Ace"},
      {"  Ace Pilot \t", "Ace Pilot"},
      {"Ace   Pilot", "Ace Pilot"},           // a run of blanks is one
      {"Ace\u00A0\u3000Pilot", "Ace Pilot"},  // every blank is a plain space
      {"a,b@c", "abc"},
      {"Ace\uFF0CPilot\uFF20", "AcePilot"},  // wide "," and "@" are "," and "@"
      {"x\ty\nz", "xyz"},
      {"ab", ""},     // too short
      {",@,ab", ""},  // too short once cleaned
      {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQ"},
      {"ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQ"},
      {"ABCDEFGHIJKLMNOP   xyz", "ABCDEFGHIJKLMNOP"},              // cut, then trimmed
      {"Z\xC3\xA9\xF0\x9F\x99\x82", "Z\xC3\xA9\xF0\x9F\x99\x82"},  // 4 UTF-16 units
      {"ABCDEFGHIJKLMNOP\xF0\x9F\x99\x82", "ABCDEFGHIJKLMNOP"},    // the emoji would make 18
      {"ok\xFF\xFEname", "okname"},                                // bytes that are not UTF-8
      {"\xC2\x85Nel\xC2\x9F", "Nel"},                              // C1 control characters
      // Characters that show nothing or turn the text around.
      {"\u202EnimdA", "nimdA"},                // right-to-left override
      {"\u2067Ad\u2069min", "Admin"},          // isolates
      {"Ad\u200Bm\u200Di\uFEFFn", "Admin"},    // zero-width space, joiner, no-break space
      {"Admin\U000E0041\U000E007F", "Admin"},  // tag characters
      {"A\u00ADdmin\uFE0F", "Admin"},          // soft hyphen, variation selector
      {"\u3164\u3164\u3164\u3164", ""},        // Hangul fillers: a blank name
      {"\u2800\u2800\u2800\u2800", ""},        // braille blanks
      {"Ace\u2800\u2800", "Ace"},
      {"\uE000\uE001Ace", "Ace"},  // private use
      // NFKC: wide, ligature and styled forms are the letters they show.
      {"\uFF21\uFF44\uFF4D\uFF49\uFF4E", "Admin"},
      {"\uFB01nal", "final"},
      {"\U0001D400\U0001D41D\U0001D426", "Adm"},
      // At most two marks on a letter; marks on nothing go.
      {"Za\u0301\u0301\u0301\u0301lgo", "Z\u00E1\u0301\u0301lgo"},
      {"\u0301\u0301Ace", "Ace"},
      {"A \u0308ce", "A ce"},
      // A letter or a digit must be left.
      {"\xF0\x9F\x99\x82\xF0\x9F\x99\x82", ""},
      {"...", ""},
      {"007", "007"},
      {"\u0410\u0434\u043C\u0438\u043D", "\u0410\u0434\u043C\u0438\u043D"},  // Cyrillic stays Cyrillic
  };
  for (const Case& c : cases) {
    const std::string cleaned = rules.clean(c.requested);
    EXPECT_EQ(cleaned, c.expected) << c.requested;
    EXPECT_EQ(rules.clean(cleaned), cleaned.empty() ? "" : cleaned) << "cleaning twice: " << c.requested;
  }
}

TEST(NicknameRules, NamesThatReadTheSameShareOneSkeleton) {
  const NicknameRules rules;
  const std::vector<std::vector<std::string>> same = {
      {"Admin", "\u0410dmin" /* Cyrillic A */, "ADMIN", "admin", "\u0430dmin", "Adm\u0131n"},
      {"ace", "Ace", "ACE", "\u0430ce"},
      {"Paypal", "PayPaI", "PAYPAL"},
      {"Bob", "B0B", "b0b"},
      {"Stra\u00DFe", "STRASSE"},
  };
  for (const auto& group : same)
    for (const std::string& name : group) EXPECT_EQ(rules.skeleton(name), rules.skeleton(group.front())) << name;
  EXPECT_NE(rules.skeleton("Ace"), rules.skeleton("Ace2"));
  EXPECT_NE(rules.skeleton("Bob"), rules.skeleton("Rob"));
  EXPECT_NE(rules.skeleton("Ace Pilot"), rules.skeleton("AcePilot"));
}

}  // namespace
}  // namespace rcserver
