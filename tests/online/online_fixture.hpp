#pragma once
// The online components in a small scene over the game's real content (the leaderboard panel
// and row templates, the alert dialog), a real preference file, the real web client and an
// HTTPS test server on loopback that plays the leaderboard and presence servers.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/components/component_list.hpp"
#include "core/game_manager.hpp"
#include "economy/quorel_coins.hpp"
#include "tests/support/https_test_server.hpp"
#include "tests/support/test_world.hpp"

namespace rc::test {

inline constexpr const char* kLeaderboardPath = "/anonleader/v2.php";

class OnlineTest : public ::testing::Test, public TestWorld {
 protected:
  OnlineTest() : TestWorld({.components = {register_all_components}, .content = true, .web = true, .seed = 11}) {
    settings.values["leaderboard.url"] = server.url(kLeaderboardPath);
    settings.values["presence.url"] = server.url("/presence/");
  }
  ~OnlineTest() override { server.release_held(); }

  // The leaderboard's services and client; the wallet holds `coins` and the record `poin` and
  // `nickname` once the scene has settled.
  void start(int coins, int poin, const std::string& nickname, const std::string& extra_objects = "") {
    add_scene("Online", R"({"objects": [
      {"name": "GameManager", "components": [{"type": "GameManager"}]},
      {"name": "QuorelCoins", "components": [{"type": "QuorelCoins"}]},
      {"name": "QuorelAlert", "components": [{"type": "QuorelAlert", "calert": {"template": "Economy/Alert"}}]},
      {"name": "Leaderboard", "components": [{"type": "QuorelLeaderboard", "gameUniqueName": "testgame",
        "leaderboardPanel": {"template": "Online/LeaderboardPanel"}}]})" +
                            extra_objects + "]}");
    TestWorld::start();
    ASSERT_TRUE(engine().load_scene_now("Online"));
    engine().run_safe_point();
    run_seconds(1.1);  // the wallet has read its balance
    QuorelCoins::cc->currentcoin = coins;
    GameManager::gdt->poin = poin;
    GameManager::gdt->nickname = nickname;
    GameManager::gdt->playerid = "12345";
  }

  // Frames of 0.02 s; while a request is in flight each lasts that long in wall time too.
  void run_seconds(double s) {
    const double end = engine().time() + s;
    while (engine().time() + 1e-9 < end) frame();
  }
  void frame() {
    const bool paced = net().in_flight() > 0;
    engine().frame(0.02);
    if (paced) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Runs frames until the condition holds (false after `limit` game seconds).
  template <class F>
  bool run_until(F cond, double limit = 20.0) {
    const double end = engine().time() + limit;
    while (!cond()) {
      if (engine().time() > end) return false;
      frame();
    }
    return true;
  }
  std::vector<RecordedRequest> leaderboard_requests() const {
    std::vector<RecordedRequest> out;
    for (auto& r : server.requests())
      if (r.path == kLeaderboardPath) out.push_back(r);
    return out;
  }
  std::vector<std::string> field_names(const RecordedRequest& r) const {
    std::vector<std::string> names;
    for (const auto& [k, v] : r.form) names.push_back(k);
    return names;
  }
  std::string field(const RecordedRequest& r, const std::string& name) const {
    for (const auto& [k, v] : r.form)
      if (k == name) return v;
    return "<missing>";
  }
  GameObject* find_anywhere(const std::string& name) const {
    GameObject* found = nullptr;
    engine().for_each_object([&](GameObject& o) {
      if (!found && o.name() == name) found = &o;
    });
    return found;
  }
  std::size_t log_count(const std::string& prefix) const {
    std::size_t n = 0;
    for (const auto& e : log.entries())
      if (e.text.rfind(prefix, 0) == 0) ++n;
    return n;
  }

  HttpsTestServer& server = TestWorld::server();
};

}  // namespace rc::test
