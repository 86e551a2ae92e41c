// The placements over the simulated networks, with the probe targets served by a real HTTPS
// server on loopback: what each shows, when the game goes to "NoNet", and that nothing is shown
// or probed once ads are removed.
#include "ads/ad_placements.hpp"

#include "ads/connectivity_probe.hpp"
#include "ads/primary_ads.hpp"
#include "ads/video_ads.hpp"
#include "tests/ads/ads_fixture.hpp"

namespace rc::test {
namespace {

class PlacementsTest : public AdsTest {
 protected:
  PlacementsTest() {
    // The controllers stay for the run; each placement scene is entered after them.
    add_scene("Start", R"({"objects": [
      {"name": "Ads", "components": [{"type": "PrimaryAds", "nextScene": "Start", "introTimer": 1000},
                                     {"type": "VideoAds"}]}]})");
    add_scene("NoNet", R"({"objects": []})");
    add_scene("Elsewhere", R"({"objects": []})");
    add_scene("Banner", R"({"objects": [{"name": "P", "components": [{"type": "PrimaryAdsShowBanner"}]}]})");
    add_scene("Interstitial",
              R"({"objects": [{"name": "P", "components": [{"type": "PrimaryAdsShowInterstitial", "delay": 2}]}]})");
    add_scene("VideoBanner", R"({"objects": [{"name": "P", "components": [{"type": "ShowVideoAdsBanner"}]}]})");
    add_scene("VideoPanel", R"({"objects": [{"name": "Panel", "components": [{"type": "ShowVideoAdsBanner"},
                                                                              {"type": "HideVideoAdsBannerOnClose"}]}]})");
    add_scene("VideoHide", R"({"objects": [{"name": "P", "components": [{"type": "HideVideoAdsBanner"}]}]})");
    add_scene("VideoInterstitial",
              R"({"objects": [{"name": "P", "components": [{"type": "ShowVideoAdsInterstitial"}]}]})");
    add_scene("Offer", R"({"objects": [{"name": "Offer", "components": [{"type": "DestroyOnNoAds"}]}]})");
    add_scene("Delayed", R"({"objects": [{"name": "P", "components": [{"type": "ShowDelayedInterstitial",
               "adobject": {"template": "UI/Label"}, "timer": 4}]}]})");
    settings.set("ads.primary.host", server.url("/adhost/path"));
    settings.set("ads.probe.url", server.url("/"));
  }
  // The controllers started and loaded, then the placement's scene entered.
  void enter(const std::string& scene) {
    start("Start");
    seconds(1.5);
    engine().load_scene_now(scene);
    engine().run_safe_point();
  }
  bool ad_open() { return engine().find("SimulatedAd") != nullptr; }
  bool banner_shown() { return engine().find("PrimaryBanner") != nullptr; }
  std::size_t probes() const { return server.request_count(); }
};

TEST_F(PlacementsTest, TheBannerProbeSendsTheGameToNoNetUnlessTheHostAnswers) {
  const struct {
    const char* what;
    TestReply reply;
    bool dev;
    std::string scene;
  } cases[] = {
      {"200", TestReply::text("ok"), false, "Banner"},
      {"404", TestReply::text("gone", 404), false, "NoNet"},
      {"no answer", TestReply::with(TestReply::Mode::Dropped), false, "NoNet"},
      {"development mode", TestReply::with(TestReply::Mode::Dropped), true, "Banner"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.on("/", c.reply);
    settings.development = c.dev;
    const std::size_t before = probes();
    enter("Banner");
    EXPECT_TRUE(banner_shown());  // asked for before the probe, whatever it finds
    ASSERT_TRUE(frames_until([&] { return net().in_flight() == 0 && engine().frame_count() > 80; }));
    frames(2);
    EXPECT_EQ(engine().active_scene(), c.scene);
    EXPECT_EQ(probes() - before, c.dev ? 0u : 1u);
    if (!c.dev) {
      EXPECT_EQ(server.requests().back().path, "/");  // the host's root
    }
  }
}

// The banner probes the ad network's host, the interstitial the well-known page, each its own.
TEST_F(PlacementsTest, EachProbeAsksItsOwnTarget) {
  HttpsTestServer page(ca().issue());
  settings.set("ads.probe.url", page.url("/a/page"));
  server.on("/", TestReply::text("ok"));
  page.on("/", TestReply::text("ok"));
  enter("Banner");
  ASSERT_TRUE(frames_until([&] { return server.request_count() == 1; }, 500));
  EXPECT_EQ(page.request_count(), 0u);
  engine().load_scene_now("Interstitial");
  seconds(2.1);
  ASSERT_TRUE(frames_until([&] { return page.request_count() == 1; }, 500));
  EXPECT_EQ(server.request_count(), 1u);
  EXPECT_EQ(page.requests().back().path, "/");
  EXPECT_EQ(engine().active_scene(), "Interstitial");
  stop();  // the web client lets go of its connection before the page's server stops
}

// With ads on, the delayed placement makes its template after its timer too, in scaled time.
TEST_F(PlacementsTest, TheDelayedPlacementMakesItsTemplateAfterItsTimerWithAdsOn) {
  enter("Delayed");
  engine().set_time_scale(0.0f);
  seconds(5);
  EXPECT_EQ(engine().find("Label"), nullptr);
  engine().set_time_scale(1.0f);
  seconds(3.9);
  EXPECT_EQ(engine().find("Label"), nullptr);
  seconds(0.2);
  EXPECT_NE(engine().find("Label"), nullptr);
}

TEST_F(PlacementsTest, TheInterstitialWaitsItsDelayInScaledTimeThenShowsAndProbes) {
  server.on("/", TestReply::text("gone", 404));
  enter("Interstitial");
  engine().set_time_scale(0.0f);  // a house ad holds the wait
  seconds(3);
  EXPECT_FALSE(ad_open());
  engine().set_time_scale(1.0f);
  seconds(1.9);
  EXPECT_FALSE(ad_open());
  EXPECT_EQ(probes(), 0u);
  seconds(0.2);
  EXPECT_TRUE(ad_open());
  ASSERT_TRUE(frames_until([&] { return engine().active_scene() == "NoNet"; }, 500));
  EXPECT_EQ(probes(), 1u);
}

TEST_F(PlacementsTest, AnInterstitialSceneLeftEarlyShowsAndProbesNothing) {
  enter("Interstitial");
  seconds(1);
  engine().load_scene_now("Elsewhere");
  seconds(3);
  EXPECT_FALSE(ad_open());
  EXPECT_EQ(probes(), 0u);
}

TEST_F(PlacementsTest, TheVideoPlacementsShowTheBannerAndTheVideoAfterFiveSeconds) {
  enter("VideoBanner");
  EXPECT_TRUE(video().banner_visible());
  engine().load_scene_now("VideoHide");
  engine().run_safe_point();
  EXPECT_FALSE(video().banner_visible());
  // A panel that shows the banner takes it away when it closes.
  engine().load_scene_now("VideoPanel");
  engine().run_safe_point();
  EXPECT_TRUE(video().banner_visible());
  engine().destroy(*engine().find("Panel"));
  frames(1);
  EXPECT_FALSE(video().banner_visible());
  engine().load_scene_now("VideoInterstitial");
  engine().run_safe_point();
  seconds(4.9);
  EXPECT_FALSE(ad_open());
  seconds(0.2);
  EXPECT_TRUE(ad_open());
  EXPECT_EQ(probes(), 0u);  // the video network's placements never probe
}

TEST_F(PlacementsTest, WithAdsRemovedNothingIsShownOrProbedEvenWithoutANetwork) {
  server.on("/", TestReply::with(TestReply::Mode::Dropped));
  prefs->set_string(marker().key, marker().value);
  for (const char* scene : {"Banner", "Interstitial", "VideoBanner", "VideoInterstitial"}) {
    SCOPED_TRACE(scene);
    enter(scene);
    seconds(6);
    EXPECT_EQ(engine().active_scene(), scene);
    EXPECT_FALSE(ad_open());
    EXPECT_FALSE(banner_shown());
    EXPECT_FALSE(video().banner_visible());
  }
  EXPECT_EQ(probes(), 0u);
  enter("Offer");
  frames(1);
  EXPECT_EQ(engine().find("Offer"), nullptr);
  // The delayed placement does not ask: its template comes after its timer all the same.
  enter("Delayed");
  seconds(3.9);
  EXPECT_EQ(engine().find("Label"), nullptr);
  seconds(0.2);
  EXPECT_NE(engine().find("Label"), nullptr);
}

TEST_F(PlacementsTest, WithAdsOnTheOfferStays) {
  enter("Offer");
  frames(1);
  EXPECT_NE(engine().find("Offer"), nullptr);
}

TEST(ProbeRoot, TheRootOfTheTarget) {
  EXPECT_EQ(probe_root("https://a.example/some/path?q=1"), "https://a.example/");
  EXPECT_EQ(probe_root("https://a.example:8443"), "https://a.example:8443/");
  EXPECT_EQ(probe_root("127.0.0.1:4443"), "https://127.0.0.1:4443/");
}

}  // namespace
}  // namespace rc::test
