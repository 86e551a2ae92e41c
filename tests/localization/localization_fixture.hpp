#pragma once
// A world for the language tests: the game's components, a real preference file in a temporary
// folder, the settings service, and scenes given as JSON text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/component_list.hpp"
#include "localization/game_language.hpp"
#include "platform/content/content_loader.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/system/settings.hpp"

namespace rc::test {

class LanguageTest : public ::testing::Test {
 protected:
  LanguageTest() {
    log.set_console(false);
    register_all_components(registry);
    dir = std::filesystem::temp_directory_path() / ("rc_lang_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto opened = PrefStore::open((dir / "prefs.sqlite").string(), &log);
    EXPECT_TRUE(opened.store) << opened.error;
    prefs = std::move(opened.store);
    add_scene("Service", R"({"objects": [{"name": "Language", "components": [{"type": "GameLanguage"}]}]})");
  }
  ~LanguageTest() override {
    engine_.reset();
    prefs.reset();
    std::filesystem::remove_all(dir);
  }

  void add_scene(const std::string& name, const std::string& json) {
    std::vector<std::string> errors;
    auto p = parse_prototype(json, name + ".json", name, true, registry, resources, errors);
    ASSERT_TRUE(p) << (errors.empty() ? "" : errors.front());
    resources.add_scene(std::move(p));
  }
  // A new start of the game over the same preference file, with the language service active.
  GameLanguage& start() {
    engine_.reset();
    engine_ = std::make_unique<Engine>(registry, resources, log, random);
    engine_->set_service<PrefStore>(prefs.get());
    engine_->set_service<Settings>(&settings);
    EXPECT_TRUE(engine_->load_scene_now("Service"));
    engine_->run_safe_point();
    EXPECT_TRUE(GameLanguage::gl);
    return *GameLanguage::gl;
  }
  Engine& engine() { return *engine_; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame(0.02);
  }

  Log log;
  Random random{3};
  Settings settings;
  ComponentRegistry registry;
  Resources resources;
  std::filesystem::path dir;
  std::unique_ptr<PrefStore> prefs;
  std::unique_ptr<Engine> engine_;
};

}  // namespace rc::test
