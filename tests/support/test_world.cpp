/*
 * Builds the surroundings a test needs to run the engine: registry, content, preferences, and
 * optionally web, ads, physics and UI. The constructor prepares what outlasts a single run, and
 * start() makes a fresh engine with its services on top of it. Starting again therefore acts like
 * a relaunch that finds the stored preferences and settings as they were left.
 */
#include "tests/support/test_world.hpp"

#include <gtest/gtest.h>

#include "platform/ads/simulated_primary_network.hpp"
#include "platform/ads/simulated_video_network.hpp"
#include "platform/net/http_client.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/ui_events.hpp"
#include "tests/support/test_web.hpp"

namespace rc::test {

TestWorld::TestWorld(WorldOptions options)
    : random(options.seed), numbers(options.locale), options_(std::move(options)) {
  log.set_console(false);
  // Components are registered before any content is loaded, since parsing takes the registry. The
  // parameter has been moved from by now, hence options_.
  for (auto add : options_.components) add(registry);
  if (options_.content) {
    settings.content_dir = RC_BINARY_DIR "/share/rcflight";
    const auto errors = load_content(settings.content_dir, registry, resources);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
  if (options_.prefs) reopen_prefs();
  if (options_.web) web_ = std::make_unique<TestWeb>(dir);
}

TestWorld::~TestWorld() { stop(); }

// Closes the old store before opening the same file again. An engine already running was handed
// the old pointer, so call start() afterwards. If opening fails, prefs stays null and start()
// leaves that service out.
void TestWorld::reopen_prefs() {
  prefs.reset();
  auto opened = PrefStore::open((dir / "prefs.sqlite").string(), &log);
  ASSERT_TRUE(opened.store) << opened.error;
  prefs = std::move(opened.store);
}

void TestWorld::add_scene(const std::string& name, const std::string& json) {
  std::vector<std::string> errors;
  auto p = parse_prototype(json, name + ".json", name, true, registry, resources, errors);
  ASSERT_TRUE(p) << (errors.empty() ? "" : errors.front());
  resources.add_scene(std::move(p));
}

void TestWorld::add_template(const std::string& path, const std::string& json) {
  std::vector<std::string> errors;
  auto p = parse_prototype(json, path + ".json", path, false, registry, resources, errors);
  ASSERT_TRUE(p) << (errors.empty() ? "" : errors.front());
  resources.add_template(std::move(p));
}

// The engine goes before the networks, physics and HTTP client, which it was given as bare
// pointers or which were installed on it. Stopping twice is harmless, as a reset of an empty
// pointer does nothing.
void TestWorld::stop() {
  ui_.reset();
  engine_.reset();
  video_.reset();
  primary_.reset();
  physics_.reset();
  net_.reset();
}

Engine& TestWorld::start(const std::string& scene) {
  stop();
  engine_ = std::make_unique<Engine>(registry, resources, log, random);
  Engine& e = *engine_;
  if (prefs) e.set_service<PrefStore>(prefs.get());
  e.set_service<Settings>(&settings);
  e.set_service<NumberFormat>(&numbers);
  e.set_service<LinkService>(&links);
  e.set_service<Input>(&input);
  if (options_.web) {
    net_ = std::make_unique<HttpClient>(HttpClientOptions{web_->ca_file, options_.stall_seconds});
    e.set_service<HttpClient>(net_.get());
    e.add_listener(FramePhase::Replies, net_.get());
  }
  if (options_.ads) {
    e.set_service<Display>(&display);
    // The ad networks are made anew on each start, so set their options before calling start().
    primary_ = std::make_unique<SimulatedPrimaryNetwork>(e, primary_options);
    e.set_service<PrimaryAdNetwork>(primary_.get());
    video_ = std::make_unique<SimulatedVideoNetwork>(e, video_options);
    e.set_service<VideoAdNetwork>(video_.get());
  }
  if (options_.physics) physics_ = PhysicsWorld::install(e);
  if (options_.ui) ui_ = UiEvents::install(e);
  if (!scene.empty()) {
    EXPECT_TRUE(e.load_scene_now(scene)) << scene;
    e.run_safe_point();
  }
  return e;
}

// Starts an engine on first use, so frames() also works in a test that never called start().
Engine& TestWorld::engine() { return engine_ ? *engine_ : start(); }

void TestWorld::frames(int n, double dt) {
  for (int i = 0; i < n; ++i) engine().frame(dt);
}

// net() needs the web option and a started world; server(), ca_file() and ca() need only the
// option. The accessors below likewise need their option and a start, as none checks for null.
HttpClient& TestWorld::net() { return *net_; }
HttpsTestServer& TestWorld::server() { return web_->server; }
const std::string& TestWorld::ca_file() const { return web_->ca_file; }
const TestCa& TestWorld::ca() const { return web_->ca; }
UiEvents& TestWorld::ui_events() { return *ui_; }
SimulatedPrimaryNetwork& TestWorld::primary() { return *primary_; }
SimulatedVideoNetwork& TestWorld::video() { return *video_; }

// Matches the whole text, not a part of it. Neither start() nor stop() clears the log here, so a
// line from an earlier run still counts until the test clears it.
bool TestWorld::logged(const std::string& line) const {
  for (const auto& e : log.entries())
    if (e.text == line) return true;
  return false;
}

}  // namespace rc::test
