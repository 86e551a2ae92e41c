#pragma once
// One game world for tests, built from its WorldOptions: the component folders it knows, the
// game's content or none, a preference file in a temporary folder, and on request physics, the
// UI event system, the web client with a loopback HTTPS server that it trusts, and the two
// simulated ad networks. Each start() is a new start of the game over the same preference file:
// a fresh engine with the world's services. Scenes and templates are given as JSON text.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/simulated_ad_options.hpp"
#include "platform/content/content_loader.hpp"
#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/net/http_client.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/system/display.hpp"
#include "platform/system/link_service.hpp"
#include "platform/system/number_format.hpp"
#include "platform/system/settings.hpp"
#include "tests/support/temp_dir.hpp"

namespace rc {
class PhysicsWorld;
class SimulatedPrimaryNetwork;
class SimulatedVideoNetwork;
class UiEvents;
}  // namespace rc

namespace rc::test {

class HttpsTestServer;
class TestCa;
struct TestWeb;

struct WorldOptions {
  // The component folders, as their register functions (register_all_components for all).
  std::vector<void (*)(ComponentRegistry&)> components;
  bool content = false;  // the game's own content folder, under the test's scenes
  bool prefs = true;     // a real preference file in the world's folder
  bool physics = false;  // a physics world for each start
  bool ui = false;       // the UI event system, fed from `input`
  bool web = false;      // the web client, trusting a CA made for the test, and an HTTPS server
  bool ads = false;      // the simulated primary and video ad networks and a display
  std::uint64_t seed = 1;
  std::string locale = "en";  // number grouping
  long stall_seconds = 120;   // the web client's limit for a request that stops moving
};

class TestWorld {
 public:
  explicit TestWorld(WorldOptions options);
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  // A scene or template from JSON text; a broken one fails the test with the loader's message.
  void add_scene(const std::string& name, const std::string& json);
  void add_template(const std::string& path, const std::string& json);
  // A new start of the game: the engine before goes, a fresh one gets the services and loads
  // `scene` (none when empty).
  Engine& start(const std::string& scene = "");
  // The running engine; one without a scene when none was started.
  Engine& engine();
  // For the tests' const helpers, once started.
  Engine& engine() const { return *engine_; }
  bool started() const { return engine_ != nullptr; }
  // The running engine goes, with what belongs to its run (physics, ad networks, web client).
  void stop();
  void frames(int n, double dt = 0.02);
  // Opens the preference file again (as a new process would).
  void reopen_prefs();

  HttpClient& net();
  HttpsTestServer& server();
  const std::string& ca_file() const;
  // The CA the web client trusts, for a second server of a test.
  const TestCa& ca() const;
  UiEvents& ui_events();
  SimulatedPrimaryNetwork& primary();
  SimulatedVideoNetwork& video();

  bool logged(const std::string& line) const;

  Log log;
  Random random;
  ComponentRegistry registry;
  Resources resources;
  Settings settings;
  NumberFormat numbers;
  RecordingLinkService links{log};
  Display display{log};
  Input input;
  // Read at each start by the ad networks.
  SimulatedAdOptions primary_options, video_options;

 private:
  WorldOptions options_;
  TempDir temp_{"rc_world"};

 public:
  const std::filesystem::path dir = temp_.path();
  std::unique_ptr<PrefStore> prefs;

 private:
  std::unique_ptr<TestWeb> web_;
  std::unique_ptr<HttpClient> net_;
  // Outlive the engine, as in the game: physics, the ad networks and the web client go after it.
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<SimulatedPrimaryNetwork> primary_;
  std::unique_ptr<SimulatedVideoNetwork> video_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<UiEvents> ui_;
};

}  // namespace rc::test
