#pragma once
// A small game world for the game-state tests: the core components, a real preference file in a
// temporary folder, and scenes and templates given as JSON text.
#include <gtest/gtest.h>

#include "core/core_components.hpp"
#include "core/game_manager.hpp"
#include "tests/support/test_world.hpp"

namespace rc::test {

class CoreTest : public ::testing::Test, public TestWorld {
 protected:
  CoreTest() : TestWorld({.components = {register_core_components}, .seed = 7}) {}

  void add(const std::string& path, const std::string& json, bool scene = false) {
    if (scene)
      add_scene(path, json);
    else
      add_template(path, json);
  }
  // A fresh engine, as a new start of the game over the same preference file.
  Engine& restart() { return start(); }
};

}  // namespace rc::test
