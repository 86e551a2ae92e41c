// The cached tops: kept only for games with players, and only for so many games.
#include "server/top_cache.hpp"

#include <gtest/gtest.h>

namespace rcserver {
namespace {

TEST(TopCache, KeepsOnlyGamesWithPlayersAndTheMostRecentlyListed) {
  TopCache cache(100, std::chrono::hours(1), 3);
  std::uint64_t generation = 0;
  // Invented names: a list each, nothing kept.
  for (int i = 0; i < 10000; ++i) {
    const std::string game = "invented" + std::to_string(i);
    EXPECT_EQ(cache.find(game, generation), nullptr);
    cache.store(game, generation, {});
  }
  EXPECT_EQ(cache.games(), 0u);

  const std::vector<PlayerRow> rows = {{"", "Ace", 5, "11111", 1, 1}};
  for (const char* game : {"a", "b", "c"}) {
    cache.find(game, generation);
    cache.store(game, generation, rows);
  }
  ASSERT_NE(cache.find("a", generation), nullptr);  // "a" is now the most recently listed
  cache.find("d", generation);
  cache.store("d", generation, rows);
  EXPECT_EQ(cache.games(), 3u);
  EXPECT_EQ(cache.find("b", generation), nullptr);  // the least recently listed went
  for (const char* game : {"a", "c", "d"}) EXPECT_NE(cache.find(game, generation), nullptr) << game;
}

}  // namespace
}  // namespace rcserver
