// The game state and the player record in the preference store.
#include <nlohmann/json.hpp>

#include "core/airplane_chooser.hpp"
#include "tests/core/core_fixture.hpp"

namespace rc::test {
namespace {

// Runs a menu scene holding a GameManager and an AirplaneChooser, and checks what the manager
// reads from the preference store on starting and what it writes back. Each start() builds the
// menu again over the same preferences, so a test writes keys before the call and compares them
// after it. The player record lives under "gamedata" as JSON and the mission number under
// "currentMission", and the two are written separately. The value in memory and the stored one may
// differ, so tests check both.
class GameManagerTest : public CoreTest {
 protected:
  GameManagerTest() {
    add("Menu", R"({"objects": [{"name": "GM", "components": [{"type": "GameManager"}]},
                                {"name": "Chooser", "components": [{"type": "AirplaneChooser"}]}]})",
        true);
    add("Flight", R"({"objects": []})", true);
    // Layouts exist for 0 to 3, which makes 4 the first number without one in the tests below.
    for (int i = 0; i <= 3; ++i) add("Mission" + std::to_string(i), R"({"object": {"name": "L"}})");
  }
  GameManager& start() {
    restart().load_scene_now("Menu");
    return *GameManager::instance;
  }
};

TEST_F(GameManagerTest, AFirstStartStoresANewRecordThatLaterStartsReadBackUnchanged) {
  start();
  ASSERT_TRUE(prefs->has_key("gamedata"));
  EXPECT_FALSE(prefs->has_key("currentMission"));  // stored only when a mission advances
  EXPECT_EQ(GameManager::instance->currentMission, 1);
  const std::string stored = prefs->get_string("gamedata", "");
  const auto j = nlohmann::ordered_json::parse(stored);
  ASSERT_EQ(j.size(), 3u);
  auto it = j.begin();
  EXPECT_EQ(it.key(), "poin");
  EXPECT_EQ(*it, 0);
  EXPECT_EQ((++it).key(), "nickname");
  EXPECT_EQ(*it, "");
  EXPECT_EQ((++it).key(), "playerid");
  // std::stoi throws on text without leading digits, so this also fails on an id that is not a
  // number.
  const int id = std::stoi(it->get<std::string>());
  EXPECT_GE(id, 11111);
  EXPECT_LE(id, 99998);
  // The ordered JSON type keeps the members in their stored order, so dumping it again can match
  // the text byte for byte.
  EXPECT_EQ(stored, j.dump());  // compact

  start();
  EXPECT_EQ(prefs->get_string("gamedata", ""), stored);
  EXPECT_EQ(GameManager::gdt->to_json(), stored);
}

TEST_F(GameManagerTest, SetNicknameChangesOnlyTheNickname) {
  GameManager& gm = start();
  const std::string id = GameManager::gdt->playerid;
  // A balance other than the default 0 must be stored first; otherwise a nickname change that
  // reset the record would go unnoticed.
  GameManager::gdt->poin = 42;
  gm.SaveData();
  gm.SetNickname("Budi \"the pilot\"");
  const auto rec = QuorelGameData::from_json(prefs->get_string("gamedata", ""));
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->nickname, "Budi \"the pilot\"");
  EXPECT_EQ(rec->poin, 42);
  EXPECT_EQ(rec->playerid, id);
}

TEST_F(GameManagerTest, ANicknameThatIsNotUtf8IsStoredWithReplacementCharacters) {
  GameManager& gm = start();
  // The literal is split because "d" is a hex digit and would be read as part of the \xff escape.
  // The final \xc3 opens a two-byte sequence that never ends, so both bad bytes become U+FFFD.
  gm.SetNickname(
      "Bu\xff"
      "di\xc3");
  const auto rec = QuorelGameData::from_json(prefs->get_string("gamedata", ""));
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->nickname,
            "Bu\xef\xbf\xbd"
            "di\xef\xbf\xbd");
}

TEST_F(GameManagerTest, ChoosingAnAirplaneKeepsTheStoredMissionAndANewManagerRestoresIt) {
  prefs->set_int("currentMission", 3);
  GameManager& gm = start();
  EXPECT_EQ(gm.currentMission, 3);
  engine().find("Chooser")->get_component<AirplaneChooser>()->ChooseAirplane("Trainer");
  EXPECT_EQ(gm.currentMission, 0);
  EXPECT_EQ(gm.currentAirplane, "Trainer");
  EXPECT_TRUE(log.contains("Trainer"));
  // Choosing sets 0 in memory for free flight, while the stored progress stays at 3.
  EXPECT_EQ(prefs->get_int("currentMission", -1), 3);
  frames(2);
  EXPECT_EQ(engine().active_scene(), "Flight");  // asynchronously, a frame later
  EXPECT_EQ(gm.currentMission, 0);

  engine().load_scene_now("Menu");  // a second manager becomes active and re-reads the store
  EXPECT_EQ(GameManager::instance->currentMission, 3);
}

TEST_F(GameManagerTest, ADamagedStoredRecordIsReportedAndLeftAsItIs) {
  // Covers broken syntax, a wrong top-level type, a wrong member type and numbers outside the
  // range; 2147483648 is one more than a 32-bit int holds.
  for (const char* bad : {"not json", "[1,2]", R"({"poin":"many","nickname":"x","playerid":"12345"})",
                          // Read as a signed number this passed as -1.
                          R"({"poin":18446744073709551615,"nickname":"x","playerid":"12345"})",
                          R"({"poin":2147483648,"nickname":"x","playerid":"12345"})",
                          // Too large for a double: the JSON reader throws even when told not to.
                          R"({"poin":1e400,"nickname":"x","playerid":"12345"})"}) {
    SCOPED_TRACE(bad);
    prefs->set_string("gamedata", bad);
    log.clear();
    start();
    EXPECT_EQ(prefs->get_string("gamedata", ""), bad);
    ASSERT_FALSE(log.entries().empty());
    EXPECT_EQ(log.entries().back().level, LogLevel::Error);
    // The game still gets a usable record in memory, with a five-character id, although the
    // damaged text stays in the store.
    ASSERT_TRUE(GameManager::gdt);
    EXPECT_EQ(GameManager::gdt->playerid.size(), 5u);
  }
}

TEST_F(GameManagerTest, AStoredMissionNumberWithoutALayoutPlaysTheNearestMission) {
  struct Case {
    int stored;
    int played;
  };
  // Numbers are clamped to 1 to 3: 0 becomes 1, and 4 becomes 3.
  const Case cases[] = {{INT32_MIN, 1}, {-1, 1}, {0, 1}, {1, 1}, {3, 3}, {4, 3}, {100, 3}, {INT32_MAX, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    prefs->set_int("currentMission", c.stored);
    log.clear();
    GameManager& gm = start();
    EXPECT_EQ(gm.currentMission, c.played);
    // Comparing two bools demands the message when the number was changed and its absence when it
    // was not.
    EXPECT_EQ(log.contains("The stored mission number " + std::to_string(c.stored) +
                           " has no mission; playing mission " + std::to_string(c.played)),
              c.stored != c.played);
    // The save is left as it is until a mission advances.
    EXPECT_EQ(prefs->get_int("currentMission", 0), c.stored);
  }
}

TEST_F(GameManagerTest, ANumberWithoutAMissionLayoutIsNeverStored) {
  GameManager& gm = start();
  // 0 is refused too, although Mission0 exists, so free flight cannot overwrite progress.
  for (const int m : {0, -1, 4, INT32_MIN}) {
    gm.currentMission = m;
    gm.SaveGameData();
    EXPECT_FALSE(prefs->has_key("currentMission")) << m;
  }
  // A valid number must get through, or a save that did nothing would pass the loop above.
  gm.currentMission = 3;
  gm.SaveGameData();
  EXPECT_EQ(prefs->get_int("currentMission", 0), 3);
}

}  // namespace
}  // namespace rc::test
