#pragma once
// A small game world for the game-state tests: the core components, a real preference file in a
// temporary folder, and scenes and templates given as JSON text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/core_components.hpp"
#include "core/game_manager.hpp"
#include "platform/content/content_loader.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/pref_store.hpp"

namespace rc::test {

class CoreTest : public ::testing::Test {
 protected:
  CoreTest() {
    log.set_console(false);
    register_core_components(registry);
    dir = std::filesystem::temp_directory_path() /
          ("rc_core_" + std::to_string(::getpid()) + "_" + std::to_string(++counter()));
    std::filesystem::create_directories(dir);
    open_prefs();
  }
  ~CoreTest() override {
    engine_.reset();
    prefs.reset();
    std::filesystem::remove_all(dir);
  }
  static int& counter() {
    static int n = 0;
    return n;
  }
  void open_prefs() {
    auto opened = PrefStore::open((dir / "prefs.sqlite").string(), &log);
    ASSERT_TRUE(opened.store) << opened.error;
    prefs = std::move(opened.store);
  }
  void add(const std::string& path, const std::string& json, bool scene = false) {
    std::vector<std::string> errors;
    auto p = parse_prototype(json, path + ".json", path, scene, registry, resources, errors);
    ASSERT_TRUE(p) << (errors.empty() ? "" : errors.front());
    if (scene)
      resources.add_scene(std::move(p));
    else
      resources.add_template(std::move(p));
  }
  // A fresh engine, as a new start of the game over the same preference file.
  Engine& restart() {
    engine_.reset();
    engine_ = std::make_unique<Engine>(registry, resources, log, random);
    engine_->set_service<PrefStore>(prefs.get());
    return *engine_;
  }
  Engine& engine() { return engine_ ? *engine_ : restart(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine().frame(0.02);
  }

  Log log;
  Random random{7};
  ComponentRegistry registry;
  Resources resources;
  std::filesystem::path dir;
  std::unique_ptr<PrefStore> prefs;
  std::unique_ptr<Engine> engine_;
};

}  // namespace rc::test
