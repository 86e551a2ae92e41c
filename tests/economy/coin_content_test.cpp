// The coins placed in the game's flight layouts: each one clear of the ground, and each with a
// name that no other coin's qualified name contains (the record is searched by substring).
#include <map>

#include "economy/quorel_coin_collectible.hpp"
#include "platform/physics/terrain.hpp"
#include "tests/economy/economy_fixture.hpp"

namespace rc::test {
namespace {

class CoinContentTest : public EconomyTest {};

TEST_F(CoinContentTest, EveryLayoutsCoinsFloatClearOfTheGroundWithNamesOfTheirOwn) {
  add_scene("Flight", R"({"objects": [{"template": "Flight/Landscape"}]})");
  std::map<std::string, std::string> layout_of;  // qualified name -> layout
  int free_flight = 0, free_recurring = 0;
  for (int n = 0; n <= 6; ++n) {
    const std::string layout = "Mission" + std::to_string(n);
    start("Flight");
    const Terrain* ground = engine().find("Ground")->get_component<Terrain>();
    ASSERT_NE(ground, nullptr);
    ASSERT_TRUE(engine().resources().find(layout)) << layout;
    engine().instantiate(*engine().resources().find(layout));
    engine().run_safe_point();
    const auto coins = engine().find_all_with_tag("QuorelCoin");
    if (n == 0) {
      free_flight = int(coins.size());
      for (GameObject* c : coins) free_recurring += c->get_component<QuorelCoinCollectible>()->recurring;
    } else {
      EXPECT_GE(coins.size(), 2u) << layout;
      EXPECT_LE(coins.size(), 4u) << layout;
    }
    for (GameObject* c : coins) {
      const vec3 p = c->transform().position();
      EXPECT_GE(p.y - ground->world_height(p), 4.0f) << c->name() << " at " << p.x << ", " << p.y << ", " << p.z
                                                     << " is close to the ground at " << ground->world_height(p);
      EXPECT_TRUE(layout_of.emplace(c->name(), layout).second) << c->name() << " is in two layouts";
    }
  }
  EXPECT_GE(free_flight, 15);
  EXPECT_GE(free_recurring, 2);
  for (const auto& [a, la] : layout_of)
    for (const auto& [b, lb] : layout_of)
      EXPECT_TRUE(a == b || b.find(a) == std::string::npos)
          << a << " (" << la << ") is inside " << b << " (" << lb << ")";
}

}  // namespace
}  // namespace rc::test
