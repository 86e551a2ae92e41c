// The language service: the stored code, the dictionary and the translation call.
#include "localization/game_language.hpp"

#include "tests/localization/localization_fixture.hpp"

namespace rc::test {
namespace {

TEST_F(LanguageTest, FirstStartStoresEnglishAndLogsIt) {
  // The key must be missing beforehand, or the "en" read below might not have been written by this
  // start.
  ASSERT_FALSE(prefs->has_key("GameLanguage"));
  GameLanguage& gl = start();
  EXPECT_EQ(prefs->get_string("GameLanguage", ""), "en");
  EXPECT_TRUE(log.contains("Current language: en"));
  EXPECT_EQ(gl.currentLanguage, "en");
  // English passes every text through, in the dictionary or not.
  EXPECT_EQ(gl.Say("Crashed!"), "Crashed!");
  EXPECT_EQ(gl.Say("Not a key at all"), "Not a key at all");
  EXPECT_EQ(gl.Say(""), "");
}

// The code is stored before start(), because the service takes its language from the preferences
// when it starts.
TEST_F(LanguageTest, StoredIndonesianTranslatesKeysExactlyAndNothingElse) {
  prefs->set_string("GameLanguage", "id");
  GameLanguage& gl = start();
  EXPECT_TRUE(log.contains("Current language: id"));
  // The size is pinned, so adding or removing a dictionary entry means changing this number too.
  EXPECT_EQ(gl.langID.size(), 28u);
  const std::pair<const char*, const char*> cases[] = {
      {"Crashed!", "Kecelakaan!"},
      {"Main Menu", "Menu Depan"},
      {"Random", "Acak"},
      {"Checkpoint ", "Checkpoint "},
      {" of ", " dari "},
      {" reached.", " telah dicapai."},
      {"Ad has been watched. Try again after later...", "Iklan sudah ditonton. Coba lagi nanti...."},
      {"Crashed", "Untranslated"},
      {"crashed!", "Untranslated"},
      {"Checkpoint", "Untranslated"},
      {"", "Untranslated"},
      {"Default Text", "Untranslated"},
      {"Try Again", "Untranslated"},  // the game's own texts live in ExtraWords
  };
  // Lookup is by the exact text: a missing "!", a small first letter or a dropped trailing space
  // each give "Untranslated". "Checkpoint " translates to itself but still needs its entry for
  // that reason.
  for (const auto& [en, id] : cases) EXPECT_EQ(gl.Say(en), id) << '"' << en << '"';
  // The fragments carry their own spaces, since the sentence is joined without adding any:
  // "Checkpoint " + "2" + " dari " + "5" + " telah dicapai."
  EXPECT_EQ(gl.Say("Checkpoint ") + "2" + gl.Say(" of ") + "5" + gl.Say(" reached."),
            "Checkpoint 2 dari 5 telah dicapai.");
}

TEST_F(LanguageTest, TheInvitationCarriesTheConfiguredDomainInBothLanguages) {
  // The domain is set before start() and is part of the English key as well as of the translation,
  // so the exact lookup finds the sentence only with the configured domain in it.
  settings.set("maker.domain", "www.example.org");
  prefs->set_string("GameLanguage", "id");
  GameLanguage& gl = start();
  EXPECT_EQ(gl.Say("Visit www.example.org for more info"), "Kunjungi www.example.org untuk info lebih lanjut");
}

TEST_F(LanguageTest, AnUnknownCodeIsKeptAndBehavesAsEnglishExceptSayIdEn) {
  GameLanguage& gl = start();
  gl.Setlanguage("fr");
  EXPECT_EQ(prefs->get_string("GameLanguage", ""), "fr");
  EXPECT_EQ(gl.Say("Crashed!"), "Crashed!");
  // SayIdEn takes the Indonesian text first and the English second. Under "fr" it returns the
  // first, and only after the reset to "en" the second.
  EXPECT_EQ(gl.SayIdEn("a", "b"), "a");
  gl.ResetLanguage();
  EXPECT_EQ(gl.SayIdEn("a", "b"), "b");
  EXPECT_EQ(prefs->get_string("GameLanguage", ""), "en");

  // The next start reads the stored code back.
  gl.Setlanguage("fr");
  // "fr" had to be set again because the reset stored "en". The result is read through the
  // reference the new start returns, not through the earlier gl.
  EXPECT_EQ(start().currentLanguage, "fr");
}

}  // namespace
}  // namespace rc::test
