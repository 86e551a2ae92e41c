#pragma once
// A world for the language tests: the UI and language components, a real preference file in a temporary
// folder, the settings service, and scenes given as JSON text.
#include <gtest/gtest.h>

#include "localization/game_language.hpp"
#include "localization/localization_components.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/ui_components.hpp"
#include "tests/support/test_world.hpp"

namespace rc::test {

class LanguageTest : public ::testing::Test, public TestWorld {
 protected:
  LanguageTest() : TestWorld({.components = {register_ui_components, register_localization_components}, .seed = 3}) {
    add_scene("Service", R"({"objects": [{"name": "Language", "components": [{"type": "GameLanguage"}]}]})");
  }

  // A new start of the game over the same preference file, with the language service active.
  GameLanguage& start() {
    TestWorld::start("Service");
    EXPECT_TRUE(GameLanguage::gl);
    return *GameLanguage::gl;
  }
};

}  // namespace rc::test
