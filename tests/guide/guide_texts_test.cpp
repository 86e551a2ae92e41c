// Every text the guide adds speaks both languages: each English text the content gives to
// SayExtra, and each the code shows, has its Indonesian text; a new player's first flight shows
// the tips once, without taking a touch.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "guide/flight_hints.hpp"
#include "localization/extra_words.hpp"
#include "localization/game_language.hpp"
#include "platform/ui/ui_layout.hpp"
#include "tests/guide/guide_fixture.hpp"

namespace rc::test {
namespace {

void collect_texts_of(const nlohmann::json& j, const std::string& type, std::set<std::string>& out) {
  if (j.is_object()) {
    if (j.value("type", "") == type) out.insert(j.value("defaultText", ""));
    for (const auto& [k, v] : j.items()) collect_texts_of(v, type, out);
  } else if (j.is_array()) {
    for (const auto& v : j) collect_texts_of(v, type, out);
  }
}

std::set<std::string> content_texts_of(const std::string& type) {
  std::set<std::string> out;
  for (const auto& f : std::filesystem::recursive_directory_iterator(RC_SOURCE_DIR "/content"))
    if (f.path().extension() == ".json") collect_texts_of(nlohmann::json::parse(std::ifstream(f.path())), type, out);
  return out;
}

TEST(GuideTextsTest, EveryNewTextHasAnIndonesianText) {
  std::set<std::string> english;
  for (const auto& [en, id] : ExtraWords::table()) {
    EXPECT_TRUE(english.insert(en).second) << "twice: " << en;
    EXPECT_FALSE(id.empty()) << en;
  }
  std::set<std::string> used = content_texts_of("SayExtra");
  for (int step = 0; step < 3; ++step) used.insert(FlightHints::tip_text(step));
  ASSERT_GT(used.size(), 10u);
  for (const std::string& text : used) EXPECT_TRUE(english.count(text)) << "no Indonesian text for: " << text;
}

// Say knows only the game's fixed dictionary: any other text would read "Untranslated" in
// Indonesian (the leaderboard's and the no-connection screen's own texts once did).
TEST_F(GuideTest, EveryTextGivenToSayIsInTheGamesDictionary) {
  start(1);
  ASSERT_TRUE(GameLanguage::gl);
  const GameLanguage& language = *GameLanguage::gl;
  const std::set<std::string> texts = content_texts_of("Say");
  ASSERT_GT(texts.size(), 10u);
  for (const std::string& text : texts) EXPECT_TRUE(language.langID.count(text)) << "not in the dictionary: " << text;
}

// The leaderboard's own texts, the nickname entry's placeholder among them, speak Indonesian.
TEST_F(GuideTest, TheNicknameEntrySpeaksIndonesian) {
  start(1);
  prefs().set_string("GameLanguage", "id");
  start(1);
  click("LeaderboardButton");
  game->step_frames(2);
  EXPECT_EQ(text_of("NicknamePrompt"), "Pilih nama panggilanmu");
  EXPECT_EQ(text_of("NicknameField"), "Nama panggilan");
  EXPECT_EQ(text_of("ChangeNicknameButton"), "Ganti nama panggilan");
}

TEST_F(GuideTest, TheHudAndThePausePanelSpeakIndonesian) {
  start(1);
  prefs().set_string("GameLanguage", "id");
  start(1);
  click("PlayMissionButton");
  seconds(4);
  EXPECT_EQ(text_of("ThrottleLabel"), "Gas / Kemudi");
  EXPECT_EQ(text_of("RingCounterText"), "Cincin 0 / 5");
  EXPECT_EQ(text_of("SpeedText").rfind("Kecepatan ", 0), 0u) << text_of("SpeedText");
  click("PauseButton");
  game->step_frames(2);
  EXPECT_EQ(text_of("ResumeButton"), "Lanjut");
  EXPECT_EQ(text_of("RestartButton"), "Ulangi");
}

TEST_F(GuideTest, TheFirstFlightShowsTheTipsOnceAndTheyTakeNoTouch) {
  start(1, false);
  click("PlayMissionButton");
  game->step_frames(2);
  ASSERT_TRUE(shown("TipPanel"));
  EXPECT_EQ(text_of("TipPanel"), FlightHints::tip_text(0));
  // A press on the tip reaches whatever lies under it.
  const auto tip = screen_rect_of(engine(), "TipPanel");
  ASSERT_TRUE(tip);
  EXPECT_NE(ui_hit(ui_draw_order(engine()), tip->center()), engine().find("TipPanel"));

  // Done as told, each tip gives way to the next.
  click("PauseButton");
  game->step_frames(1);
  click("ResumeButton");
  seconds(1);
  EXPECT_EQ(text_of("TipPanel"), FlightHints::tip_text(0)) << "a tip not yet done stays";
  game->input().pointer(7, PointerPhase::Down, vec2(104, 180));
  seconds(3);
  EXPECT_EQ(text_of("TipPanel"), FlightHints::tip_text(1));
  game->input().pointer(7, PointerPhase::Move, vec2(170, 170));
  seconds(3);
  game->input().pointer(7, PointerPhase::Up, vec2(170, 170));
  EXPECT_EQ(text_of("TipPanel"), FlightHints::tip_text(2));
  game->input().pointer(8, PointerPhase::Down, vec2(696, 40));
  seconds(3);
  game->input().pointer(8, PointerPhase::Up, vec2(696, 40));
  game->step_frames(1);
  EXPECT_FALSE(shown("TipPanel"));
  EXPECT_EQ(prefs().get_int(FlightHints::kSeenKey, 0), 1);

  // The next flight starts without them.
  start(1, false);
  click("PlayMissionButton");
  game->step_frames(2);
  EXPECT_FALSE(shown("TipPanel"));
}

}  // namespace
}  // namespace rc::test
