#pragma once
// A world for the advertising tests: every game component and the game's content, a real
// preference file in a temporary folder, the real web client trusting a CA made for the test, a
// real HTTPS server on loopback standing in for the maker's house-ads server and the probe
// targets, recorded links, and test scenes given as JSON text.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "ads/no_ads_marker.hpp"
#include "app/components/component_list.hpp"
#include "platform/ads/simulated_primary_network.hpp"
#include "platform/ads/simulated_video_network.hpp"
#include "platform/net/http_client.hpp"
#include "platform/ui/button.hpp"
#include "tests/support/https_test_server.hpp"
#include "tests/support/test_ca.hpp"
#include "tests/support/test_world.hpp"

namespace rc::test {

class AdsTest : public ::testing::Test, public TestWorld {
 protected:
  AdsTest() : TestWorld({.components = {register_all_components}, .content = true, .web = true, .ads = true}) {
    settings.set("houseads.url", server.url("/morbelquin/morbeladfeed.php"));
  }

  // The no-ads marker the test's settings name.
  NoAdsMarker marker() const { return NoAdsMarker::of(settings); }
  // Seconds of game time in frames of 0.02 s.
  void seconds(double s) { frames(int(s * 50 + 0.5)); }
  // Taps the close control of the full-screen test ad on show; false when none is open.
  bool close_ad() { return bool(click_button(engine(), "AdCloseButton")); }

  // Frames of 0.02 s; while a request is in flight each also waits a little wall time, as the
  // headless game does, so replies arrive at a realistic frame.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine().frame(0.02);
      if (net().in_flight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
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
  std::size_t requests_with(const std::string& field) const {
    std::size_t n = 0;
    for (const auto& r : server.requests())
      for (const auto& [k, v] : r.form)
        if (k == field) ++n;
    return n;
  }

  HttpsTestServer& server = TestWorld::server();
};

}  // namespace rc::test
