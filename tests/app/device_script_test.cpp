// A headless script types into a text field and scrolls a list as a player does, through the
// same input queue the window feeds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/game.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/scroll_list.hpp"
#include "platform/ui/text.hpp"

namespace rc {
namespace {

namespace fs = std::filesystem;

constexpr const char* kForm = R"({"objects": [{"name": "Form", "components": [{"type": "Canvas"}], "children": [
  {"name": "Nick", "components": [
    {"type": "RectTransform", "anchoredPosition": [0, 150], "sizeDelta": [300, 40]},
    {"type": "Image"},
    {"type": "InputField", "placeholder": "Nickname", "characterLimit": 8}],
   "children": [{"name": "NickLabel", "components": [{"type": "Text"}]}]},
  {"name": "Scores", "components": [
    {"type": "RectTransform", "anchoredPosition": [0, -50], "sizeDelta": [300, 100]},
    {"type": "Image"},
    {"type": "ScrollList", "wheelStep": 25}],
   "children": [
    {"name": "R0", "components": [{"type": "RectTransform", "sizeDelta": [0, 60]}]},
    {"name": "R1", "components": [{"type": "RectTransform", "sizeDelta": [0, 60]}]},
    {"name": "R2", "components": [{"type": "RectTransform", "sizeDelta": [0, 60]}]}]}]}]})";

constexpr const char* kScript = R"(0.1 press Nick 0.5 0.5
0.2 release Nick
0.3 type "Ace Pilotx"
0.4 key backspace
0.5 key backspace
0.6 type "\"!"
0.7 key enter
0.8 type "ignored"
1.0 wheel -1 Scores
1.1 wheel -3
1.2 wheel 1
)";

TEST(DeviceScriptTest, AHeadlessScriptTypesANicknameAndScrollsAList) {
  const fs::path dir = fs::temp_directory_path() / ("rc_device_script_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "content" / "scenes");
  std::ofstream(dir / "content" / "scenes" / "Form.json") << kForm;
  std::ofstream(dir / "script.txt") << kScript;

  GameOptions o;
  o.headless = true;
  o.seconds = 1.5;
  o.scene = "Form";
  o.content_dir = (dir / "content").string();
  o.prefs_path = (dir / "prefs.sqlite").string();
  o.script_file = (dir / "script.txt").string();
  std::string error;
  auto game = Game::create(o, &error);
  ASSERT_TRUE(game) << error;
  game->log().set_console(false);
  ASSERT_EQ(game->run(), 0);

  // Eight characters at most ("Ace Pilo"); two backspaces take "lo" off; enter ends the
  // editing, so later typing goes nowhere.
  const auto& field = *game->engine().find("Nick")->get_component<InputField>();
  EXPECT_EQ(field.text(), "Ace Pi\"!");
  EXPECT_FALSE(field.is_focused());
  EXPECT_EQ(game->engine().find("NickLabel")->get_component<Text>()->text, "Ace Pi\"!");
  EXPECT_FALSE(game->input().text_entry());

  // 188 units of rows and spacing in a 100-unit list: down 25, then down 75 more (held at the
  // end, 88), then up 25.
  EXPECT_FLOAT_EQ(game->engine().find("Scores")->get_component<ScrollList>()->scrollPosition, 63.0f);
  game.reset();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace rc
