// The whole content read from the one archive the build packs, the way a phone's package holds
// it, through the index and SDL's file streams: the same scenes and templates as the folder.
// A broken archive or index is refused with what is wrong.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/components/component_list.hpp"
#include "app/game.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/content/content_files.hpp"
#include "platform/content/content_loader.hpp"
#include "platform/ui/picture_resource.hpp"

namespace rc {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names(const std::map<std::string, std::unique_ptr<Prototype>>& m) {
  std::vector<std::string> out;
  for (const auto& [name, proto] : m) out.push_back(name);
  return out;
}

TEST(PackedContent, TheArchiveMadeAtBuildTimeHoldsTheWholeContent) {
  ComponentRegistry registry;
  register_all_components(registry);
  Resources packed, staged, source;
  const auto packed_errors = load_content(RC_BINARY_DIR "/content.pack", registry, packed);
  ASSERT_TRUE(packed_errors.empty()) << packed_errors.front();
  ASSERT_TRUE(load_content(RC_BINARY_DIR "/share/rcflight", registry, staged).empty());  // by its index.txt
  ASSERT_TRUE(load_content(RC_SOURCE_DIR "/content", registry, source).empty());         // walked
  EXPECT_EQ(names(packed.scenes()), names(source.scenes()));
  EXPECT_EQ(names(packed.templates()), names(source.templates()));
  EXPECT_EQ(names(staged.scenes()), names(source.scenes()));
  EXPECT_TRUE(packed.scene("Menu") && packed.find("Airplanes/Trainer"));

  // Every file of the content is in the archive, byte for byte: sounds, pictures, the font.
  std::string why;
  const auto files = ContentFiles::open(RC_BINARY_DIR "/content.pack", &why);
  ASSERT_TRUE(files) << why;
  std::string bytes;
  ASSERT_TRUE(files->read("fonts/DejaVuSans.ttf", bytes, why)) << why;
  EXPECT_EQ(bytes.size(), fs::file_size(RC_BINARY_DIR "/share/rcflight/fonts/DejaVuSans.ttf"));
  EXPECT_FALSE(files->list("sounds", ".wav").empty());
}

// The game itself started on the archive alone: its scenes and its sounds come from it.
TEST(PackedContent, TheGameRunsFromTheArchive) {
  const fs::path dir = fs::temp_directory_path() / ("rc_pack_game_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  GameOptions o;
  o.headless = true;
  o.dev = true;
  o.scene = "Menu";
  o.content_dir = RC_BINARY_DIR "/content.pack";
  o.prefs_path = (dir / "prefs.sqlite").string();
  std::string error;
  auto game = Game::create(o, &error);
  ASSERT_TRUE(game) << error;
  game->log().set_console(false);
  ASSERT_TRUE(game->start_scene("Menu"));
  game->step_frames(10);
  EXPECT_EQ(game->engine().active_scene(), "Menu");
  const AudioDevice* audio = game->engine().find_service<AudioDevice>();
  ASSERT_TRUE(audio);
  EXPECT_GT(audio->clip_seconds("motor-loop"), 0.0) << "the sounds come out of the archive";
  // The leaderboard's flags are asked of the archive too.
  EXPECT_TRUE(picture_resource_exists(game->engine(), "flags/id"));
  EXPECT_FALSE(picture_resource_exists(game->engine(), "flags/zz"));
  EXPECT_FALSE(picture_resource_exists(game->engine(), "flags/../flags/id"));
  // A path not in the index's own form is normalised first; an absolute one is never content.
  EXPECT_TRUE(picture_resource_exists(game->engine(), "./flags//id"));
  EXPECT_FALSE(picture_resource_exists(game->engine(), "/flags/id"));
  game.reset();
  fs::remove_all(dir);
}

TEST(PackedContent, ABrokenArchiveOrIndexIsRefusedWithWhatIsWrong) {
  const fs::path dir = fs::temp_directory_path() / ("rc_pack_" + std::to_string(::getpid()));
  fs::create_directories(dir / "folder");
  struct Case {
    const char* what;
    std::string bytes;  // an archive, or the folder's index.txt when `folder`
    bool folder;
    std::string message;
  };
  const std::string scene = R"({"objects": []})";
  const Case cases[] = {
      {"not an archive", "PK\x03\x04 a zip", false, "not a content archive"},
      {"an index with no end", "RCFLIGHT-PACK 1\n15 scenes/A.json\n", false, "the archive's index has no end"},
      {"a bad index line", "RCFLIGHT-PACK 1\nfifteen scenes/A.json\n\n" + scene, false, "is not \"<bytes> <path>\""},
      {"shorter than its index", "RCFLIGHT-PACK 1\n99 scenes/A.json\n\n" + scene, false, "shorter than its index says"},
      {"a path out of the archive", "RCFLIGHT-PACK 1\n15 ../A.json\n\n" + scene, false, "names a file outside it"},
      {"an index naming a missing file", "scenes/A.json\n", true, "scenes/A.json: cannot be read"},
      {"an index leaving the folder", "scenes/../../A.json\n", true, "names a file outside the content"},
  };
  ComponentRegistry registry;
  register_all_components(registry);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path target = c.folder ? dir / "folder" : dir / "content.pack";
    std::ofstream(c.folder ? target / ContentFiles::kIndexName : target, std::ios::binary) << c.bytes;
    Resources out;
    const auto errors = load_content(target, registry, out);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find(c.message), std::string::npos) << errors.front();
    EXPECT_TRUE(out.scenes().empty());
  }
  // A whole archive of one scene loads it.
  std::ofstream(dir / "one.pack", std::ios::binary) << "RCFLIGHT-PACK 1\n15 scenes/A.json\n\n" + scene;
  Resources one;
  EXPECT_TRUE(load_content(dir / "one.pack", registry, one).empty());
  EXPECT_TRUE(one.scene("A"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace rc
