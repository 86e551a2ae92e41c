// House ads against a real HTTPS server on loopback: the list fetched once, the ads shown in
// turn with the game paused, the click reported before the link opens, and what a broken list,
// a failed picture or a failed report do.
#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iterator>

#include "ads/quorel_ad_click.hpp"
#include "ads/quorel_ads_manager.hpp"
#include "ads/quorel_in_game_ad_display.hpp"
#include "guide/pause_menu.hpp"
#include "platform/ui/image.hpp"
#include "tests/ads/ads_fixture.hpp"

namespace rc::test {
namespace {

// Runs the house-ads manager inside a live engine and checks what the player would see: the panel,
// the time scale, the picture's width, the opened links and the log. A test first sets what the
// loopback server answers, then starts a scene, because the list is requested at the start of the
// run. It then lets frames pass until no request is in flight, asks for an ad and looks at the
// result. List requests and click reports go to one address, so a test swaps the reply there
// between the two steps.
const char* kHouseAdsScene = R"({"objects": [
  {"name": "HouseAds",
   "components": [{"type": "QuorelAdsManager", "quorelAd": {"ref": "HouseAdPanel"}, "adButton": {"ref": "HouseAdButton"}}],
   "children": [
     {"name": "HouseAdPanel", "active": false,
      "children": [{"name": "HouseAdButton", "components": [{"type": "Image"}, {"type": "QuorelAdClick"}]}]}]}]})";

// The path that the fixture puts in the houseads.url setting. The list request posts tag=quorel
// here and a click report posts idclicked, so the reply set last answers whichever of the two
// comes next.
const char* kFeed = "/morbelquin/morbeladfeed.php";

class HouseAdsTest : public AdsTest {
 protected:
  HouseAdsTest() {
    add_scene("HouseAds", kHouseAdsScene);
    // This scene has no manager of its own: its placement relies on the one started by the
    // HouseAds scene still being there after the load.
    add_scene("Placement", R"({"objects": [{"name": "Due", "components": [{"type": "ShowQuorelAd"}]}]})");
  }

  // A PNG of w x h pixels, as the server would send it.
  std::string png(int w, int h) {
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, so the colour does not
    // depend on endianness.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
    const std::string path = (dir / "ad.png").string();
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    std::ifstream in(path, std::ios::binary);
    // The file is read back whole before returning, since the next call writes over the same
    // ad.png.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Only the width varies, with the height fixed at 2, because the width is how the tests tell one
  // picture from another.
  void serve_picture(const std::string& path, int w) {
    TestReply r = TestReply::text(png(w, 2));
    r.content_type = "image/png";
    server.on(path, r);
  }
  // Builds the list reply; an entry reads link#picture#id. Entries go between quotes without
  // escaping, so they must hold no quote or backslash. Two entries a and b give {"adsdata":
  // ["a","b"]}, and no entries give an empty array.
  std::string feed(const std::vector<std::string>& entries) {
    std::string j = R"({"adsdata": [)";
    for (std::size_t i = 0; i < entries.size(); ++i) j += (i ? ",\"" : "\"") + entries[i] + "\"";
    return j + "]}";
  }
  // Looked up again on each call, so a test that starts several runs does not keep a reference
  // from an earlier one. A scene with a manager must have started first; panel() and click()
  // depend on this too.
  QuorelAdsManager& manager() { return *QuorelAdsManager::cam; }
  GameObject& panel() { return *manager().quorelAd.get(); }
  QuorelAdClick& click() { return *manager().adButton->get_component<QuorelAdClick>(); }
  // Starts the run and waits for the list.
  void start_and_fetch() {
    start("HouseAds");
    // Nothing is in flight before the request has been sent either, so the wait also needs at
    // least one frame to have run.
    ASSERT_TRUE(frames_until([&] { return net().in_flight() == 0 && engine().frame_count() > 0; }));
  }
  // Asks for the next ad and waits for its picture.
  void show_next() {
    manager().LoadAd();
    // The condition is tested before the first frame, so this returns at once when LoadAd sent
    // nothing. A failed picture ends the wait as well, which is why callers check the panel
    // themselves.
    ASSERT_TRUE(frames_until([&] { return net().in_flight() == 0; }));
  }
  // Gives 0 when the button's image has no picture, a width that no served picture has.
  int shown_width() {
    const Image* img = manager().adButton->get_component<Image>();
    return img->picture ? img->picture->width : 0;
  }
};

TEST_F(HouseAdsTest, AdsAreShownInTurnWithTheGamePausedUntilClosed) {
  // The second entry has a fourth field, "extra". It must still be shown with id 11, so fields
  // after the third do no harm.
  server.on(kFeed, TestReply::text(feed({"https://a.example/#" + server.url("/p0.png") + "#10",
                                         "https://b.example/#" + server.url("/p1.png") + "#11#extra",
                                         "https://c.example/#" + server.url("/p2.png") + "#12"})));
  for (int i = 0; i < 3; ++i) serve_picture("/p" + std::to_string(i) + ".png", 10 + i);
  start_and_fetch();
  ASSERT_EQ(server.requests().at(0).form, (std::vector<std::pair<std::string, std::string>>{{"tag", "quorel"}}));
  EXPECT_FALSE(panel().active_self());

  // Pairs of picture width and ad id. Three ads are shown four times, so the last pair is the
  // first ad again.
  const std::vector<std::pair<int, int>> expected = {{10, 10}, {11, 11}, {12, 12}, {10, 10}};
  for (const auto& [width, id] : expected) {
    show_next();
    EXPECT_TRUE(panel().active_self());
    EXPECT_EQ(engine().time_scale(), 0.0f);
    EXPECT_EQ(shown_width(), width);
    EXPECT_EQ(click().currentAdId, id);
    // Scaled time stands still while the ad is up.
    const double t = engine().time();
    // Ten frames are 0.2 s of unscaled time, enough for a running clock to show a change.
    frames(10);
    EXPECT_EQ(engine().time(), t);
    manager().CloseQuorelAd();
    EXPECT_FALSE(panel().active_self());
    EXPECT_EQ(engine().time_scale(), 1.0f);
  }
  // The index names the next ad to show and moves on after each one: 0, 1, 2, back to 0, then 1
  // after the fourth.
  EXPECT_EQ(manager().currentAdIndex, 1);
  EXPECT_EQ(requests_with("tag"), 1u) << "the list is fetched once per run";
}

TEST_F(HouseAdsTest, ATapReportsTheClickAndThenOpensTheLink) {
  server.on(kFeed, TestReply::text(feed({"https://maker.example/game#" + server.url("/p.png") + "#7"})));
  serve_picture("/p.png", 4);
  start_and_fetch();
  show_next();
  // Set only after the list has been read, since the report goes to the same path. The body "ok"
  // is looked for in the log below.
  server.on(kFeed, TestReply::text("ok"));
  click().AdClick();
  // The link waits for the reply to the report, so it cannot be expected right after the tap.
  ASSERT_TRUE(frames_until([&] { return !links.opened().empty(); }, 500));
  // Only the part before the first # is opened; the picture address and the id are cut off.
  EXPECT_EQ(links.opened(), std::vector<std::string>{"https://maker.example/game"});
  const auto reqs = server.requests();
  EXPECT_EQ(reqs.back().form, (std::vector<std::pair<std::string, std::string>>{{"idclicked", "7"}}));
  EXPECT_TRUE(logged("ok"));
  EXPECT_TRUE(panel().active_self()) << "the panel stays open after a tap";
  EXPECT_EQ(engine().time_scale(), 0.0f);
}

TEST_F(HouseAdsTest, AFailedReportOrAHostileLinkOpensNothing) {
  server.on(kFeed, TestReply::text(feed({"javascript:alert(1)#" + server.url("/p.png") + "#3"})));
  serve_picture("/p.png", 4);
  start_and_fetch();
  show_next();

  // First the report fails, so the link is never reached. The second tap gets a good reply, which
  // leaves the link's own scheme as the reason for opening nothing.
  server.on(kFeed, TestReply::text("down", 500));
  click().AdClick();
  // The server can count a request before the client has its reply, so both conditions are needed.
  ASSERT_TRUE(frames_until([&] { return requests_with("idclicked") == 1 && net().in_flight() == 0; }));
  // Leaves time for a link that would open a frame after the reply.
  frames(2);

  server.on(kFeed, TestReply::text("ok"));
  click().AdClick();
  ASSERT_TRUE(frames_until([&] { return requests_with("idclicked") == 2 && net().in_flight() == 0; }));
  frames(2);
  EXPECT_TRUE(links.opened().empty());
  bool refused = false;
  for (const auto& e : log.entries())
    refused |= e.level == LogLevel::Error && e.text.find("javascript:") != std::string::npos;
  EXPECT_TRUE(refused) << "the hostile link is refused in the log";
}

TEST_F(HouseAdsTest, WithoutAUsableListEveryLoadLogsNoNet) {
  struct Case {
    const char* name;
    TestReply reply;
  };
  // In the last case each entry fails for its own reason: two fields instead of three, an id that
  // is not a number, and a value that is not a string. The list then ends up with nothing to show.
  const std::vector<Case> cases = {
      {"no adsdata key", TestReply::text(R"({"other": 1})")},
      {"an empty list", TestReply::text(R"({"adsdata": []})")},
      {"a null list", TestReply::text(R"({"adsdata": null})")},
      {"not JSON", TestReply::text("<html>")},
      {"100,000 levels deep", TestReply::text(std::string(100'000, '[') + std::string(100'000, ']'))},
      {"an HTTP error", TestReply::text("gone", 404)},
      {"only malformed entries", TestReply::text(R"({"adsdata": ["a#b", "l#i#x7", 5]})")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one log, so a "No Net" left by the case before would make this one pass.
    log.clear();
    server.on(kFeed, c.reply);
    start_and_fetch();
    manager().LoadAd();
    frames(3);
    EXPECT_TRUE(logged("No Net"));
    EXPECT_FALSE(panel().active_self());
    // A load that shows nothing must not leave the game paused.
    EXPECT_EQ(engine().time_scale(), 1.0f);
    // Refused before the parser builds it.
    if (std::string_view(c.name) == "100,000 levels deep") {
      EXPECT_TRUE(logged("House ads: the list cannot be read: the reply nests deeper than 16 levels"));
    }
  }
}

TEST_F(HouseAdsTest, MalformedEntriesAreSkippedWithALineEach) {
  // The first entry has too few fields, and the third has an id that starts as a number but ends
  // in letters, so the id must be numeric to its end.
  server.on(kFeed,
            TestReply::text(feed({"short#entry", "https://ok.example/#" + server.url("/p.png") + "#5", "l#i#12abc"})));
  serve_picture("/p.png", 6);
  start_and_fetch();
  ASSERT_TRUE(manager().quorelAdsData.has_ads());
  EXPECT_EQ(manager().quorelAdsData.adsdata->size(), 1u);
  int skipped = 0;
  // rfind with position 0 can match only at the start of the text, so this counts the lines that
  // begin with the prefix.
  for (const auto& e : log.entries()) skipped += e.text.rfind("House ads: skipped", 0) == 0;
  EXPECT_EQ(skipped, 2);
  show_next();
  EXPECT_EQ(shown_width(), 6);
}

TEST_F(HouseAdsTest, APictureThatFailsIsTriedAgainNextTime) {
  server.on(kFeed, TestReply::text(feed({"https://a.example/#" + server.url("/p.png") + "#1",
                                         "https://b.example/#" + server.url("/q.png") + "#2"})));
  // Neither picture is served yet, so the first attempt has to fail.
  start_and_fetch();
  show_next();
  EXPECT_FALSE(panel().active_self());
  // The index stays on the failed ad, so the next call tries /p.png again instead of going on to
  // /q.png.
  EXPECT_EQ(manager().currentAdIndex, 0);
  EXPECT_EQ(engine().time_scale(), 1.0f);
  serve_picture("/p.png", 9);
  show_next();
  EXPECT_EQ(shown_width(), 9);
  EXPECT_EQ(manager().currentAdIndex, 1);
}

TEST_F(HouseAdsTest, AScenePlacementShowsTheNextAdAndCloseAlwaysResumes) {
  server.on(kFeed, TestReply::text(feed({"https://a.example/#" + server.url("/p.png") + "#1"})));
  serve_picture("/p.png", 3);
  start_and_fetch();
  manager().CloseQuorelAd();  // nothing showing: still resumes and hides
  EXPECT_EQ(engine().time_scale(), 1.0f);
  engine().load_scene_async("Placement");
  ASSERT_TRUE(frames_until([&] { return panel().active_self(); }, 500));
  EXPECT_EQ(engine().time_scale(), 0.0f);
  EXPECT_EQ(manager().currentAdIndex, 0) << "a list of one ad shows it every time";
}

// The flight's pause and a house ad each hold time still: neither one letting go resumes time
// the other still holds, in either order.
// The in-game display: one configured picture and link, no pause, no click report.
TEST_F(HouseAdsTest, TheInGameDisplayShowsItsPictureOpensItsLinkAndCloses) {
  add_template("Test/InGameAd", R"({"object": {"name": "InGameAd",
    "components": [{"type": "QuorelInGameAdDisplay", "adimage": {"ref": "InGamePicture"}}],
    "children": [{"name": "InGamePicture", "components": [{"type": "Image"}]}]}})");
  for (const bool picture_there : {true, false}) {
    SCOPED_TRACE(picture_there ? "picture served" : "picture missing");
    // The scene text is joined at run time because the picture's address contains that of the
    // running server.
    add_scene("InGame", R"({"objects": [{"name": "HouseAds", "components": [{"type": "QuorelAdsManager",
      "currentIAdImage": ")" +
                            server.url(picture_there ? "/in-game.png" : "/gone.png") +
                            R"(", "currentIAdLink": "https://maker.example/other-game",
      "adDisplay": {"template": "Test/InGameAd"}}]}]})");
    serve_picture("/in-game.png", 6);
    server.on("/gone.png", TestReply::text("gone", 404));
    // With an empty list the display still has to work, as its picture and link come from the
    // manager's own fields.
    server.on(kFeed, TestReply::text(feed({})));
    start("InGame");
    manager().OpenInGameAdDisplay();
    frames(1);
    GameObject* display = engine().find("InGameAd");
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(frames_until([&] { return net().in_flight() == 0 && engine().frame_count() > 2; }));
    const Image* img = engine().find("InGamePicture")->get_component<Image>();
    // A missing picture leaves the image empty, but the display stays open and its link still
    // works.
    EXPECT_EQ(img->picture ? img->picture->width : 0, picture_there ? 6 : 0);
    EXPECT_EQ(engine().time_scale(), 1.0f);
    // Taken after the list and picture requests have ended, so any increase would come from the
    // tap.
    const std::size_t requests = server.request_count();
    display->get_component<QuorelInGameAdDisplay>()->OpenAdLink();
    EXPECT_EQ(links.opened().back(), "https://maker.example/other-game");
    frames(5);
    EXPECT_EQ(server.request_count(), requests);  // no click report
    display->get_component<QuorelInGameAdDisplay>()->CloseAd();
    frames(1);
    EXPECT_EQ(engine().find("InGameAd"), nullptr);
  }
}

TEST_F(HouseAdsTest, APauseAndAHouseAdKeepTimeStillUntilBothLetGo) {
  server.on(kFeed, TestReply::text(feed({"https://a.example/#" + server.url("/p.png") + "#1"})));
  serve_picture("/p.png", 3);
  std::string scene = kHouseAdsScene;
  // The last ] in the scene closes the objects array, so the pause menu becomes a second top-level
  // object.
  scene.insert(scene.rfind(']'), R"(, {"name": "Pause", "components": [{"type": "PauseMenu"}]})");
  add_scene("PausableHouseAds", scene);
  start("PausableHouseAds");
  ASSERT_TRUE(frames_until([&] { return net().in_flight() == 0 && engine().frame_count() > 0; }));
  PauseMenu& pause = *engine().find("Pause")->get_component<PauseMenu>();
  const auto time_moves = [&] {
    const double t = engine().time();
    frames(5);
    return engine().time() > t;
  };

  // Paused during the ad: resuming leaves the ad's pause; closing the ad then resumes.
  show_next();
  ASSERT_TRUE(panel().active_self());
  pause.Pause();
  pause.Resume();
  EXPECT_EQ(engine().time_scale(), 0.0f);
  EXPECT_FALSE(time_moves());
  manager().CloseQuorelAd();
  EXPECT_EQ(engine().time_scale(), 1.0f);
  EXPECT_TRUE(time_moves());

  // An ad during the pause: closing the ad leaves the pause; resuming then goes on.
  pause.Pause();
  show_next();
  ASSERT_TRUE(panel().active_self()) << "the picture arrives while time stands still";
  manager().CloseQuorelAd();
  EXPECT_EQ(engine().time_scale(), 0.0f);
  EXPECT_FALSE(time_moves());
  pause.Resume();
  EXPECT_TRUE(time_moves());

  // A pause whose flight goes lets go with it; the ad still on show keeps time still.
  show_next();
  pause.Pause();
  // The reference pause is no longer valid once this object goes, so nothing below uses it.
  engine().destroy(*engine().find("Pause"));
  frames(1);
  EXPECT_EQ(engine().time_scale(), 0.0f);
  manager().CloseQuorelAd();
  EXPECT_EQ(engine().time_scale(), 1.0f);
}

}  // namespace
}  // namespace rc::test
