#pragma once
// A world for the coin tests: every game component and the game's own content (so the real
// pop-up, dialog and coin templates are used), a real preference file in a temporary folder,
// real physics, English number grouping, recorded links, and test scenes given as JSON text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/component_list.hpp"
#include "economy/quorel_coins.hpp"
#include "economy/quorel_player_prefs.hpp"
#include "platform/content/content_loader.hpp"
#include "platform/engine/engine.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/system/link_service.hpp"
#include "platform/system/number_format.hpp"
#include "platform/system/settings.hpp"
#include "platform/ui/text.hpp"

namespace rc::test {

class EconomyTest : public ::testing::Test {
 protected:
  EconomyTest() {
    log.set_console(false);
    register_all_components(registry);
    const auto errors = load_content(std::string(RC_SOURCE_DIR) + "/content", registry, resources);
    EXPECT_TRUE(errors.empty()) << errors.front();
    dir = std::filesystem::temp_directory_path() / ("rc_econ_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto opened = PrefStore::open((dir / "prefs.sqlite").string(), &log);
    EXPECT_TRUE(opened.store) << opened.error;
    prefs = std::move(opened.store);
    add_scene("Services", R"({"objects": [
      {"name": "Prefs", "components": [{"type": "QuorelPlayerPrefs"}]},
      {"name": "Wallet", "components": [{"type": "QuorelCoins", "appuniqueid": "test",
                                         "gotcoindisplay": {"template": "Economy/GotCoinDisplay"}}]},
      {"name": "AlertService", "components": [{"type": "QuorelAlert", "calert": {"template": "Economy/Alert"}}]},
      {"template": "Economy/CoinBar"}]})");
  }
  ~EconomyTest() override {
    engine_.reset();
    physics_.reset();
    prefs.reset();
    std::filesystem::remove_all(dir);
  }

  void add_scene(const std::string& name, const std::string& json) {
    std::vector<std::string> errors;
    auto p = parse_prototype(json, name + ".json", name, true, registry, resources, errors);
    ASSERT_TRUE(p) << (errors.empty() ? "" : errors.front());
    resources.add_scene(std::move(p));
  }
  // A new start of the game over the same preference file, in `scene`.
  Engine& start(const std::string& scene = "Services") {
    engine_.reset();
    physics_.reset();
    engine_ = std::make_unique<Engine>(registry, resources, log, random);
    engine_->set_service<PrefStore>(prefs.get());
    engine_->set_service<Settings>(&settings);
    engine_->set_service<NumberFormat>(&numbers);
    engine_->set_service<LinkService>(&links);
    physics_ = PhysicsWorld::install(*engine_);
    EXPECT_TRUE(engine_->load_scene_now(scene));
    engine_->run_safe_point();
    return *engine_;
  }
  Engine& engine() { return *engine_; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame(0.02);
  }
  // Until the wallet has read the stored balance (one second after it became active).
  void until_loaded() {
    for (int i = 0; i < 100 && !(QuorelCoins::cc && QuorelCoins::cc->loaded()); ++i) frames(1);
    ASSERT_TRUE(QuorelCoins::cc && QuorelCoins::cc->loaded());
  }

  // The texts of the live objects of this name, in scene order.
  std::vector<std::string> texts(const std::string& name) {
    std::vector<std::string> out;
    engine().for_each_object([&](GameObject& o) {
      if (o.name() == name && !o.destroyed())
        if (Text* t = o.get_component<Text>()) out.push_back(t->get_text());
    });
    return out;
  }
  int count(const std::string& name) {
    int n = 0;
    engine().for_each_object([&](GameObject& o) { n += o.name() == name && !o.destroyed(); });
    return n;
  }

  std::string scrambled(const std::string& text) {
    return ScrambleCodec(ScrambleCodec::shipped_definitions(), separator).encrypt(text);
  }
  std::string coin_key(const std::string& id = "test") { return scrambled("QuorelCoins-") + id; }
  // The stored balance, decoded; empty when there is none.
  std::string stored_balance(const std::string& id = "test") {
    if (!prefs->has_key(coin_key(id))) return "";
    return ScrambleCodec(ScrambleCodec::shipped_definitions(), separator)
        .decrypt(prefs->get_string(coin_key(id), ""))
        .value_or("?");
  }

  Log log;
  Random random{5};
  Settings settings;
  NumberFormat numbers{"en_US.UTF-8"};
  RecordingLinkService links{log};
  ComponentRegistry registry;
  Resources resources;
  std::string separator = ScrambleCodec::kDefaultSeparator;
  std::filesystem::path dir;
  std::unique_ptr<PrefStore> prefs;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace rc::test
