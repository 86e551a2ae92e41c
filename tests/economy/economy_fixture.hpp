#pragma once
// A world for the coin tests: every game component and the game's own content (so the real
// pop-up, dialog and coin templates are used), a real preference file in a temporary folder,
// real physics, English number grouping, recorded links, and test scenes given as JSON text.
#include <gtest/gtest.h>

#include "app/components/component_list.hpp"
#include "economy/quorel_coins.hpp"
#include "economy/quorel_player_prefs.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/text.hpp"
#include "tests/support/test_world.hpp"

namespace rc::test {

class EconomyTest : public ::testing::Test, public TestWorld {
 protected:
  EconomyTest()
      : TestWorld({.components = {register_all_components},
                   .content = true,
                   .physics = true,
                   .seed = 5,
                   .locale = "en_US.UTF-8"}) {
    add_scene("Services", R"({"objects": [
      {"name": "Prefs", "components": [{"type": "QuorelPlayerPrefs"}]},
      {"name": "Wallet", "components": [{"type": "QuorelCoins", "appuniqueid": "test",
                                         "gotcoindisplay": {"template": "Economy/GotCoinDisplay"}}]},
      {"name": "AlertService", "components": [{"type": "QuorelAlert", "calert": {"template": "Economy/Alert"}}]},
      {"template": "Economy/CoinBar"}]})");
  }

  // A new start of the game over the same preference file, in `scene`.
  Engine& start(const std::string& scene = "Services") { return TestWorld::start(scene); }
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

  std::string separator = ScrambleCodec::kDefaultSeparator;
};

}  // namespace rc::test
