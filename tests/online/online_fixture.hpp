#pragma once
// The online components in a small scene over the game's real content (the leaderboard panel
// and row templates, the alert dialog), a real preference file, the real web client and an
// HTTPS test server on loopback that plays the leaderboard and presence servers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/component_list.hpp"
#include "core/game_manager.hpp"
#include "economy/quorel_coins.hpp"
#include "platform/content/content_loader.hpp"
#include "platform/engine/engine.hpp"
#include "platform/net/http_client.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/system/settings.hpp"
#include "tests/support/https_test_server.hpp"
#include "tests/support/test_ca.hpp"

namespace rc::test {

inline constexpr const char* kLeaderboardPath = "/anonleader/v2.php";

class OnlineTest : public ::testing::Test {
 protected:
  OnlineTest() {
    log.set_console(false);
    register_all_components(registry);
    const auto errors = load_content(RC_SOURCE_DIR "/content", registry, resources);
    EXPECT_TRUE(errors.empty()) << errors.front();
    settings.content_dir = RC_SOURCE_DIR "/content";
    settings.values["leaderboard.url"] = server.url(kLeaderboardPath);
    settings.values["presence.url"] = server.url("/presence/");
    auto opened = PrefStore::open((dir / "prefs.sqlite").string(), &log);
    EXPECT_TRUE(opened.store) << opened.error;
    prefs = std::move(opened.store);
  }
  ~OnlineTest() override {
    server.release_held();
    engine_.reset();
    prefs.reset();
    std::filesystem::remove_all(dir);
  }
  static std::filesystem::path make_dir() {
    static int n = 0;
    auto d = std::filesystem::temp_directory_path() /
             ("rc_online_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    std::filesystem::create_directories(d);
    return d;
  }
  std::string write_ca() const {
    const std::string path = (dir / "ca.pem").string();
    ca.write_pem(path);
    return path;
  }

  void add_scene(const std::string& name, const std::string& json) {
    std::vector<std::string> errors;
    auto p = parse_prototype(json, name + ".json", name, true, registry, resources, errors);
    ASSERT_TRUE(p) << (errors.empty() ? "" : errors.front());
    resources.add_scene(std::move(p));
  }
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
    engine_ = std::make_unique<Engine>(registry, resources, log, random);
    engine_->set_service<Settings>(&settings);
    engine_->set_service<PrefStore>(prefs.get());
    engine_->set_service<HttpClient>(&net);
    engine_->add_listener(FramePhase::Replies, &net);
    ASSERT_TRUE(engine_->load_scene_now("Online"));
    engine_->run_safe_point();
    run_seconds(1.1);  // the wallet has read its balance
    QuorelCoins::cc->currentcoin = coins;
    GameManager::gdt->poin = poin;
    GameManager::gdt->nickname = nickname;
    GameManager::gdt->playerid = "12345";
  }
  Engine& engine() { return *engine_; }

  // Frames of 0.02 s; while a request is in flight each lasts that long in wall time too.
  void run_seconds(double s) {
    const double end = engine_->time() + s;
    while (engine_->time() + 1e-9 < end) frame();
  }
  void frame() {
    const bool paced = net.in_flight() > 0;
    engine_->frame(0.02);
    if (paced) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Runs frames until the condition holds (false after `limit` game seconds).
  template <class F>
  bool run_until(F cond, double limit = 20.0) {
    const double end = engine_->time() + limit;
    while (!cond()) {
      if (engine_->time() > end) return false;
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
    engine_->for_each_object([&](GameObject& o) {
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

  Log log;
  Random random{11};
  ComponentRegistry registry;
  Resources resources;
  Settings settings;
  std::filesystem::path dir = make_dir();
  TestCa ca;
  std::string ca_file = write_ca();
  HttpsTestServer server{ca.issue()};
  HttpClient net{HttpClientOptions{ca_file, 120}};
  std::unique_ptr<PrefStore> prefs;
  std::unique_ptr<Engine> engine_;
};

}  // namespace rc::test
