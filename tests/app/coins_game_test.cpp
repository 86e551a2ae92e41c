// Whole-game runs of the coins: a fresh save's starting balance, coins picked up by the scripted
// pilot in free flight, mission rewards, and a credit that survives the program being killed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include "app/coins_command.hpp"
#include "app/game.hpp"
#include "economy/quorel_coins.hpp"
#include "economy/scramble_codec.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "tests/app/headless_game.hpp"

namespace rc::test {
namespace {

namespace fs = std::filesystem;

class CoinsGameTest : public ::testing::Test {
 protected:
  CoinsGameTest() {
    dir = fs::temp_directory_path() / ("rc_coins_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~CoinsGameTest() override {
    game.reset();
    fs::remove_all(dir);
  }
  std::string prefs_path() const { return (dir / "prefs.sqlite").string(); }

  // A new start of the game at the menu, until the wallet has read the stored balance.
  Engine& start(std::uint64_t seed = 1) {
    game.reset();
    game = start_headless_game(prefs_path(), true, seed);
    Engine& e = game->engine();
    EXPECT_TRUE(game->start_scene("Menu"));
    e.run_safe_point();
    for (int i = 0; i < 100 && !(QuorelCoins::cc && QuorelCoins::cc->loaded()); ++i) step(1);
    EXPECT_TRUE(QuorelCoins::cc && QuorelCoins::cc->loaded());
    return e;
  }
  // Steps frames, adding up the amount every new credit pop-up shows.
  void step(int frames) {
    for (int i = 0; i < frames; ++i) {
      game->step_frames(1);
      // A counted pop-up is renamed: a later one may be made in the memory of one gone.
      for (GameObject* o : pop_ups()) {
        const Text* t = o->find_child("CreditAmount")->get_component<Text>();
        credits += std::stoi(t->get_text());
        o->set_name("GotCoinDisplay (counted)");
      }
    }
  }
  std::vector<GameObject*> pop_ups() {
    std::vector<GameObject*> out;
    game->engine().for_each_object([&](GameObject& o) {
      if (o.name() == "GotCoinDisplay" && !o.destroyed()) out.push_back(&o);
    });
    return out;
  }
  int balance() const { return QuorelCoins::cc->currentcoin; }
  std::string stored_balance() {
    std::ostringstream out, err;
    EXPECT_EQ(run_coins_command(prefs_path(), out, err), 0) << err.str();
    return out.str();
  }
  std::string record() { return game->prefs().get_string("QuorelCoins", ""); }
  std::vector<std::string> coins_present() {
    std::vector<std::string> out;
    for (GameObject* c : game->engine().find_all_with_tag("QuorelCoin"))
      if (!c->destroyed()) out.push_back(c->name());
    return out;
  }
  void fly_free(int seconds) {
    Engine& e = game->engine();
    ASSERT_TRUE(click_button(e, "FreeFlightButton"));
    step(3);
    ASSERT_TRUE(click_button(e, "Trainer"));
    step(3);
    ASSERT_EQ(e.active_scene(), "Flight");
    step(seconds * 50);
  }

  fs::path dir;
  std::unique_ptr<Game> game;
  int credits = 0;
};

TEST_F(CoinsGameTest, ThePilotsCircuitPaysItsCoinsOnceAndItsRecurringCoinEveryFlight) {
  // Each runway start has a circuit of two coins and a recurring one between them.
  for (std::uint64_t seed : {1u, 2u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    fs::remove(prefs_path());
    credits = 0;
    start(seed);
    ASSERT_EQ(balance(), 100);
    fly_free(60);
    EXPECT_EQ(credits, 75);
    EXPECT_EQ(balance(), 175);
    EXPECT_EQ(stored_balance(), "175\n");
    const std::string first = record();
    EXPECT_EQ(std::count(first.begin(), first.end(), ','), 2) << first;
    EXPECT_EQ(first.find("CircuitCoin"), 1u) << first;
    EXPECT_NE(first.find("1-Flight,CircuitCoin"), std::string::npos) << first;
    EXPECT_EQ(first.find("2-Flight"), std::string::npos) << "the recurring coin stays out of the record: " << first;

    // The next run: both collected coins are there until the scan, then gone for good.
    credits = 0;
    start(seed);
    Engine& e = game->engine();
    ASSERT_TRUE(click_button(e, "FreeFlightButton"));
    step(3);
    ASSERT_TRUE(click_button(e, "Trainer"));
    step(60);  // the airplane and its collector became active about 1.2 s ago
    const auto collected = [&] {
      int n = 0;
      for (const std::string& name : coins_present()) n += first.find("," + name) != std::string::npos;
      return n;
    };
    EXPECT_EQ(collected(), 2);
    step(20);
    EXPECT_EQ(collected(), 0);
    step(60 * 50);
    EXPECT_EQ(credits, 25);
    EXPECT_EQ(balance(), 200);
    EXPECT_EQ(record(), first);
  }
}

TEST_F(CoinsGameTest, TwoMissionsPayTheirRewardsAndCoinsAllStoredAtOnce) {
  start();
  Engine& e = game->engine();
  for (int mission = 1; mission <= 2; ++mission) {
    SCOPED_TRACE("Mission" + std::to_string(mission));
    ASSERT_TRUE(click_button(e, "PlayMissionButton"));
    const int before = credits;
    step(3);
    ASSERT_EQ(e.active_scene(), "Flight");
    for (int i = 0; i < 200 * 50 && e.active_scene() != "Completed"; ++i) step(1);
    ASSERT_EQ(e.active_scene(), "Completed");
    step(2);
    // The Completed screen's reward is the latest credit.
    EXPECT_GE(credits - before, 150);
    EXPECT_EQ(QuorelCoins::cc->currentearnedcoin, 150);
    EXPECT_EQ(balance(), 100 + credits);
    EXPECT_EQ(stored_balance(), std::to_string(100 + credits) + "\n");
  }
}

TEST_F(CoinsGameTest, ACreditIsOnDiskTheMomentItIsMadeEvenIfTheProgramIsKilled) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child plays until the Completed screen has paid, then dies without any clean-up.
    start();
    ASSERT_EQ(balance(), 100);
    game->engine().load_scene_now("Completed");
    game->engine().run_safe_point();
    if (balance() == 250) ::raise(SIGKILL);
    std::_Exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(stored_balance(), "250\n");
}

TEST_F(CoinsGameTest, AFreshSaveShowsNeitherTheKeyNorTheBalanceInPlainText) {
  const auto program = [&](const std::string& args, int* status) {
    const std::string cmd = std::string(RC_BINARY_DIR) + "/app/rcflight " + args + " --prefs " + prefs_path() + " 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    EXPECT_NE(p, nullptr);
    char buf[4096];
    std::size_t n;
    while (p && (n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int st = p ? ::pclose(p) : -1;
    *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
  };
  int status = -1;
  EXPECT_EQ(program("coins", &status), "coins: no coin balance in " + prefs_path() + " (no such file)\n");
  EXPECT_EQ(status, 1);

  start();
  EXPECT_EQ(balance(), 100);
  game.reset();
  const std::string listing = program("prefs list", &status);
  ASSERT_EQ(status, 0) << listing;
  const ScrambleCodec codec(ScrambleCodec::shipped_definitions(), ScrambleCodec::kDefaultSeparator);
  const std::string key = codec.encrypt("QuorelCoins-") + "rcflight";
  EXPECT_NE(listing.find(key + "\ttext\t" + codec.encrypt("100") + "\n"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("QuorelCoins-"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("\t100\n"), std::string::npos) << listing;
  EXPECT_EQ(program("coins", &status), "100\n");
  EXPECT_EQ(status, 0);

  // A hand edit that no longer decodes to a number is reported, not shown as a balance.
  PrefStore::open(prefs_path()).store->set_string(key, codec.encrypt("1e3"));
  EXPECT_NE(program("coins", &status).find("is not a whole number: \"1e3\""), std::string::npos);
  EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace rc::test
