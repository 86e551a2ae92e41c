// The scrambled preference layer: the shipped table, round trips, the decode log and the
// failures that must not lose a stored text.
#include "economy/quorel_player_prefs.hpp"

#include <set>

#include "tests/economy/economy_fixture.hpp"

namespace rc::test {
namespace {

// Checks the scrambling of preference texts, first on the bare codec and its table, then through
// the QuorelPlayerPrefs component over a real store. Encrypting replaces each character that has a
// table entry by its code and puts the separator after every character; decrypting splits at the
// separator and looks each part up. Decoding therefore depends on distinct codes that do not
// contain the separator.
TEST(ScrambleTable, ShippedTableHasTheGivenOrderAndMeetsTheInvariants) {
  const auto& defs = ScrambleCodec::shipped_definitions();
  ASSERT_EQ(defs.size(), 62u);
  std::string order;
  for (const std::string& d : defs) order += d[0];
  EXPECT_EQ(order, "aAbBcCdDeEfFgGhHiIjJkKlLmMnNoOpPqQrRsStTuUvVwWxXyYzZ1234567890");
  const std::string sep = ScrambleCodec::kDefaultSeparator;
  ASSERT_EQ(sep.size(), 1u);
  std::set<std::string> codes;
  for (const std::string& d : defs) {
    // An entry is the plain character, a hyphen and a four-character code.
    ASSERT_EQ(d.size(), 6u) << d;
    EXPECT_EQ(d[1], '-') << d;
    const std::string code = d.substr(2);
    for (char c : code) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << d;
    EXPECT_EQ(code.find(sep), std::string::npos) << d;
    codes.insert(code);
  }
  // The set drops duplicates, so 62 codes left means that no two entries share one.
  EXPECT_EQ(codes.size(), 62u);
  EXPECT_EQ(ScrambleCodec(defs, sep).fault(), "");
}

TEST(ScrambleTable, FaultNamesWhatWouldBreakDecoding) {
  auto defs = ScrambleCodec::shipped_definitions();
  EXPECT_NE(ScrambleCodec(defs, "b").fault().find("contains the separator"), std::string::npos);
  EXPECT_NE(ScrambleCodec(defs, "").fault().find("not exactly one character"), std::string::npos);
  // Gives "A" the code of "a", which would make the two impossible to tell apart when decoding.
  defs[1] = "A-" + defs[0].substr(2);
  EXPECT_NE(ScrambleCodec(defs, "y").fault().find("used twice"), std::string::npos);
}

class PlayerPrefsTest : public EconomyTest {
 protected:
  // Each call restarts the game, so the reference is good until the next start.
  QuorelPlayerPrefs& layer() {
    start();
    EXPECT_TRUE(QuorelPlayerPrefs::me);
    return *QuorelPlayerPrefs::me;
  }
  std::vector<std::string> info_lines() const {
    std::vector<std::string> out;
    for (const LogEntry& e : log.entries())
      if (e.level == LogLevel::Info) out.emplace_back(e.text);
    return out;
  }
};

TEST_F(PlayerPrefsTest, EveryTableCharacterAndTheEdgeTextsComeBackAsThemselves) {
  QuorelPlayerPrefs& p = layer();
  for (const std::string& d : p.definitions) {
    const std::string c(1, d[0]);
    EXPECT_EQ(p.Encrypt(c), d.substr(2) + "y");
    EXPECT_EQ(p.Decrypt(p.Encrypt(c)), c);
  }
  // Includes characters without a table entry, such as "-" and "~", which pass through as
  // themselves.
  for (const std::string text : {"", "-", "12", "-250", "a-b.Z9", "QuorelCoins-xxx", "ü ~!", "2147483647"})
    EXPECT_EQ(p.Decrypt(p.Encrypt(text)), text) << text;
  EXPECT_EQ(p.Encrypt(""), "");
  EXPECT_EQ(p.Encrypt("-"), "-y");
  // Nothing readable is left of a scrambled table character.
  EXPECT_EQ(p.Encrypt("QuorelCoins-").find("Quorel"), std::string::npos);
}

TEST_F(PlayerPrefsTest, DecryptLogsEveryPartIncludingTheEmptyLastOne) {
  QuorelPlayerPrefs& p = layer();
  const std::string twelve = p.Encrypt("12");
  log.clear();
  EXPECT_EQ(p.Decrypt(twelve), "12");
  // "12" becomes two codes, each followed by "y", so splitting gives three parts and the last is
  // empty.
  EXPECT_EQ(info_lines(), (std::vector<std::string>{"1", "2", ""}));
  log.clear();
  EXPECT_EQ(p.Decrypt(""), "");
  EXPECT_EQ(info_lines(), (std::vector<std::string>{""}));
}

TEST_F(PlayerPrefsTest, TextsNotMadeByEncryptDecodePartByPart) {
  QuorelPlayerPrefs& p = layer();
  EXPECT_EQ(p.Decrypt("hello"), "hello");
  // "zzzz" matches no code and is kept as it is between the decoded "a" and "0".
  EXPECT_EQ(p.Decrypt(p.Encrypt("a") + "zzzzy" + p.Encrypt("0")), "azzzz0");
  // The separator in a plain text without a table entry of its own is lost.
  p.separator = "!";
  // "!" has no code, so it is written as itself plus a separator. The split then sees only empty
  // parts between the codes of "a" and "b", and the character is gone.
  EXPECT_EQ(p.Decrypt(p.Encrypt("a!b")), "ab");
}

TEST_F(PlayerPrefsTest, ASeparatorOfOtherThanOneCharacterFailsEveryDecodeWithAFormatError) {
  QuorelPlayerPrefs& p = layer();
  for (const std::string sep : {"", "yy"}) {
    p.separator = sep;
    log.clear();
    EXPECT_FALSE(p.Decrypt(p.Encrypt("100"))) << '"' << sep << '"';
    // Fails even for a key that was not stored, which with a valid separator gives an empty text.
    EXPECT_FALSE(p.GetString("k"));
    EXPECT_EQ(log.entries().front().level, LogLevel::Error);
    EXPECT_NE(log.entries().front().text.find("format error"), std::string::npos);
  }
}

TEST_F(PlayerPrefsTest, ASceneSeparatorThatClashesWithTheCodesIsReportedAtActivation) {
  // The codes are fixed, so a scene that sets its own separator can clash with them; "a" occurs in
  // the code of "B".
  add_scene("Clash",
            R"({"objects": [{"name": "P", "components": [{"type": "QuorelPlayerPrefs", "separator": "a"}]}]})");
  start("Clash");
  EXPECT_TRUE(
      log.contains("QuorelPlayerPrefs: scrambled texts will not decode: the code of \"B\" contains the "
                   "separator \"a\""));
}

TEST_F(PlayerPrefsTest, SetStringStoresScrambledKeyAndValueAndGetStringReadsThemBack) {
  QuorelPlayerPrefs& p = layer();
  EXPECT_EQ(p.GetString("never stored"), "");
  p.SetString("Nick", "Budi-7");
  // The key is scrambled as well as the value, so a direct look-up in the store needs the
  // scrambled name.
  EXPECT_EQ(prefs->get_string(scrambled("Nick"), "missing"), scrambled("Budi-7"));
  EXPECT_FALSE(prefs->has_key("Nick"));
  EXPECT_EQ(p.GetString("Nick"), "Budi-7");
}

}  // namespace
}  // namespace rc::test
