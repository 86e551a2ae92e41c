// The simulated video network's listeners: an event reaches the listener it was posted for and
// nothing else, even a new listener made at the address of one that went.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ads/simulated_video_network.hpp"
#include "tests/support/test_world.hpp"

namespace rc::test {
namespace {

struct Listener final : VideoInitListener, VideoLoadListener {
  explicit Listener(const char* name) : name(name) {}
  void OnInitializationComplete() override { heard.push_back(std::string(name) + " initialized"); }
  void OnInitializationFailed(VideoInitError, const std::string&) override {
    heard.push_back(std::string(name) + " init failed");
  }
  void OnAdLoaded(const std::string& id) override { heard.push_back(std::string(name) + " loaded " + id); }
  void OnAdFailedToLoad(const std::string& id, VideoLoadError, const std::string&) override {
    heard.push_back(std::string(name) + " failed " + id);
  }
  const char* name;
  inline static std::vector<std::string> heard;
};

class VideoNetworkTest : public ::testing::Test, public TestWorld {
 protected:
  VideoNetworkTest() : TestWorld({.components = {}, .ads = true}) {
    video_options.load_delay = 0.1;
    start();
    Listener::heard.clear();
  }
};

TEST_F(VideoNetworkTest, ANewListenerWhereAForgottenOneLivedGetsNoneOfItsEvents) {
  std::optional<Listener> slot;
  slot.emplace("old");
  const void* address = &*slot;
  video().load("rewardedVideo", &*slot);
  video().forget(&*slot);
  slot.reset();
  slot.emplace("new");  // the same storage: the same address
  ASSERT_EQ(static_cast<const void*>(&*slot), address);
  video().initialize("game", false, &*slot);
  frames(20);
  EXPECT_EQ(Listener::heard, std::vector<std::string>{"new initialized"});
}

TEST_F(VideoNetworkTest, ListenersStillThereHearTheirOwnEvents) {
  Listener a("a"), b("b");
  video().load("video", &a);
  video().load("rewardedVideo", &b);
  video().forget(&a);
  frames(20);
  EXPECT_EQ(Listener::heard, std::vector<std::string>{"b loaded rewardedVideo"});
}

}  // namespace
}  // namespace rc::test
