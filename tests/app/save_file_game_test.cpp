// Save files in trouble in a whole game: a damaged one at start (the game starts on what could be
// recovered and tells the player once, in the player's language), and one another program holds
// locked during play (the changes wait, frames go on, and they land once the lock goes).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/game.hpp"
#include "economy/quorel_coins.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/text.hpp"
#include "tests/app/headless_game.hpp"
#include "tests/platform/prefs/prefs_test_support.hpp"

namespace rc::test {
namespace {

// A save of `count` entries besides the language, all in its main file, then damaged.
void make_damaged_save(const std::string& path, const std::string& language, int count, bool cut_short) {
  {
    PrefStoreOpen opened = PrefStore::open(path);
    ASSERT_TRUE(opened.store) << opened.error;
    PrefTransaction all = opened.store->transaction();
    opened.store->set_string("GameLanguage", language);
    for (int i = 0; i < count; ++i) opened.store->set_string("key" + std::to_string(100 + i), std::string(300, 'v'));
  }
  std::string bytes = read_bytes(path);
  if (cut_short)
    bytes.resize(6000);
  else
    std::fill(bytes.begin() + 3 * 4096, bytes.begin() + 4 * 4096, '\0');
  write_bytes(path, bytes);
}

std::vector<std::string> texts_of(Engine& e, const std::string& name) {
  std::vector<std::string> out;
  e.for_each_object([&](GameObject& o) {
    if (o.name() == name && !o.destroyed())
      if (Text* t = o.get_component<Text>()) out.push_back(t->get_text());
  });
  return out;
}

TEST(SaveFileGame, ADamagedSaveIsToldToThePlayerOnceInTheirLanguage) {
  struct Case {
    const char* language;
    int entries;
    bool cut_short;
    const char* title;
    const char* said;  // the text up to its numbers
  };
  for (const Case c : {Case{"en", 6, true, "Save file", "Your save file was damaged; 0 of 7 entries were recovered."},
                       Case{"id", 60, false, "Berkas simpanan", "Berkas simpananmu rusak; "}}) {
    SCOPED_TRACE(c.language);
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    make_damaged_save(path, c.language, c.entries, c.cut_short);
    auto game = start_headless_game(path, false, 1);
    ASSERT_TRUE(game);
    ASSERT_TRUE(game->start_scene("Menu"));
    game->step_frames(30);
    Engine& e = game->engine();
    const std::vector<std::string> said = texts_of(e, "AlertContent");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(texts_of(e, "AlertTitle"), std::vector<std::string>{c.title});
    EXPECT_TRUE(said[0].starts_with(c.said)) << said[0];
    if (std::string(c.language) == "id") {
      EXPECT_TRUE(said[0].ends_with(" data berhasil dipulihkan.")) << said[0];
    }
    const auto& log = game->log().entries();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const LogEntry& l) {
      return l.level == LogLevel::Error && l.text.starts_with("prefs: " + path + " was damaged (");
    }));
    // The new file is the game's: nothing of the damaged one is written to.
    bool aside = false;
    for (const auto& f : std::filesystem::directory_iterator(dir.path()))
      aside |= f.path().filename().string().starts_with("prefs.sqlite.damaged-");
    EXPECT_TRUE(aside);
  }
}

TEST(SaveFileGame, CoinsEarnedWhileAnotherProgramLocksTheSaveLandOnceItLetsGo) {
  TempDir dir;
  const std::string path = dir.file("prefs.sqlite");
  auto game = start_headless_game(path, false, 1);
  ASSERT_TRUE(game);
  ASSERT_TRUE(game->start_scene("Menu"));
  for (int i = 0; i < 200 && !(QuorelCoins::cc && QuorelCoins::cc->loaded()); ++i) game->step_frames(1);
  ASSERT_TRUE(QuorelCoins::cc && QuorelCoins::cc->loaded());
  const std::string key = QuorelCoins::cc->CoinKey();
  RawDb reader(path);
  const std::string before = reader.text("SELECT value FROM prefs WHERE key = '" + key + "'");

  RawDb other(path);
  other.exec("BEGIN IMMEDIATE");
  QuorelCoins::cc->AddCoin(225);
  game->step_frames(50);
  EXPECT_EQ(QuorelCoins::cc->currentcoin, 325);
  EXPECT_EQ(reader.text("SELECT value FROM prefs WHERE key = '" + key + "'"), before);
  other.exec("ROLLBACK");

  // Frames go on; a retry after one of them saves the balance.
  std::string after = before;
  for (int i = 0; i < 100000 && after == before; ++i) {
    game->step_frames(1);
    after = reader.text("SELECT value FROM prefs WHERE key = '" + key + "'");
  }
  EXPECT_NE(after, before);
  EXPECT_EQ(game->prefs().save_before_exit(0), "");
}

}  // namespace
}  // namespace rc::test
