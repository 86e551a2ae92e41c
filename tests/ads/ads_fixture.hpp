#pragma once
// A world for the advertising tests: every game component and the game's content, a real
// preference file in a temporary folder, the real web client trusting a CA made for the test, a
// real HTTPS server on loopback standing in for the maker's house-ads server and the probe
// targets, recorded links, and test scenes given as JSON text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "ads/no_ads_marker.hpp"
#include "app/component_list.hpp"
#include "platform/ads/simulated_primary_network.hpp"
#include "platform/ads/simulated_video_network.hpp"
#include "platform/content/content_loader.hpp"
#include "platform/engine/engine.hpp"
#include "platform/net/http_client.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/system/display.hpp"
#include "platform/system/link_service.hpp"
#include "platform/system/number_format.hpp"
#include "platform/system/settings.hpp"
#include "platform/ui/button.hpp"
#include "tests/support/https_test_server.hpp"
#include "tests/support/test_ca.hpp"

namespace rc::test {

class AdsTest : public ::testing::Test {
 protected:
  AdsTest() : server(ca.issue()) {
    log.set_console(false);
    log.set_recording(true);
    register_all_components(registry);
    const auto errors = load_content(std::string(RC_SOURCE_DIR) + "/content", registry, resources);
    EXPECT_TRUE(errors.empty()) << errors.front();
    dir = std::filesystem::temp_directory_path() / ("rc_ads_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ca.write_pem((dir / "ca.pem").string());
    auto opened = PrefStore::open((dir / "prefs.sqlite").string(), &log);
    EXPECT_TRUE(opened.store) << opened.error;
    prefs = std::move(opened.store);
    settings.set("houseads.url", server.url("/morbelquin/morbeladfeed.php"));
  }
  ~AdsTest() override {
    engine_.reset();
    primary_.reset();
    video_.reset();
    net_.reset();
    prefs.reset();
    std::filesystem::remove_all(dir);
  }

  void add_scene(const std::string& name, const std::string& json) {
    std::vector<std::string> errors;
    auto p = parse_prototype(json, name + ".json", name, true, registry, resources, errors);
    ASSERT_TRUE(p) << (errors.empty() ? "" : errors.front());
    resources.add_scene(std::move(p));
  }
  Engine& start(const std::string& scene) {
    engine_.reset();
    primary_.reset();
    video_.reset();
    net_ = std::make_unique<HttpClient>(HttpClientOptions{(dir / "ca.pem").string()});
    engine_ = std::make_unique<Engine>(registry, resources, log, random);
    engine_->set_service<PrefStore>(prefs.get());
    engine_->set_service<Settings>(&settings);
    engine_->set_service<NumberFormat>(&numbers);
    engine_->set_service<LinkService>(&links);
    engine_->set_service<HttpClient>(net_.get());
    engine_->add_listener(FramePhase::Replies, net_.get());
    engine_->set_service<Display>(&display);
    primary_ = std::make_unique<SimulatedPrimaryNetwork>(*engine_, primary_options);
    engine_->set_service<PrimaryAdNetwork>(primary_.get());
    video_ = std::make_unique<SimulatedVideoNetwork>(*engine_, video_options);
    engine_->set_service<VideoAdNetwork>(video_.get());
    EXPECT_TRUE(engine_->load_scene_now(scene));
    engine_->run_safe_point();
    return *engine_;
  }
  Engine& engine() { return *engine_; }
  // The no-ads marker the test's settings name.
  NoAdsMarker marker() const { return NoAdsMarker::of(settings); }
  HttpClient& net() { return *net_; }
  SimulatedPrimaryNetwork& primary() { return *primary_; }
  SimulatedVideoNetwork& video() { return *video_; }
  // Seconds of game time in frames of 0.02 s.
  void seconds(double s) { frames(int(s * 50 + 0.5)); }
  // Taps the close control of the full-screen test ad on show; false when none is open.
  bool close_ad() { return click_button(*engine_, "AdCloseButton"); }

  // Frames of 0.02 s; while a request is in flight each also waits a little wall time, as the
  // headless game does, so replies arrive at a realistic frame.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine_->frame(0.02);
      if (net_->in_flight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // Frames until `done` holds, for at most `limit` frames.
  bool frames_until(const std::function<bool()>& done, int limit = 5000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  bool logged(const std::string& line) const {
    for (const auto& e : log.entries())
      if (e.text == line) return true;
    return false;
  }
  std::size_t requests_with(const std::string& field) const {
    std::size_t n = 0;
    for (const auto& r : server.requests())
      for (const auto& [k, v] : r.form)
        if (k == field) ++n;
    return n;
  }

  TestCa ca;
  HttpsTestServer server;
  Log log;
  Random random{1};
  ComponentRegistry registry;
  Resources resources;
  Settings settings;
  NumberFormat numbers{"en"};
  RecordingLinkService links{log};
  Display display{log};
  SimulatedAdOptions primary_options, video_options;
  std::filesystem::path dir;
  std::unique_ptr<PrefStore> prefs;

 private:
  std::unique_ptr<HttpClient> net_;
  std::unique_ptr<Engine> engine_;
  // Outlive the engine, as in the game.
  std::unique_ptr<SimulatedPrimaryNetwork> primary_;
  std::unique_ptr<SimulatedVideoNetwork> video_;
};

}  // namespace rc::test
