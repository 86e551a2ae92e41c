// The translated texts, the language variants and the language buttons of a menu.
#include "localization/say.hpp"

#include "localization/switcher.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "tests/localization/localization_fixture.hpp"

namespace rc::test {
namespace {

// Plain has a Say without a defaultText, which shows what the component falls back to. Variants is
// written with IdPart on and EnPart off, so a start in English has to flip both before the test
// sees EnPart.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Language", "components": [{"type": "GameLanguage"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "components": [{"type": "Text", "text": "x"}, {"type": "Say", "defaultText": "Main Menu"}]},
    {"name": "Plain", "components": [{"type": "Text", "text": "x"}, {"type": "Say"}]},
    {"name": "IdButton", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "GameLanguageButtons"},
      {"type": "Button", "onClick": {"target": "IdButton", "component": "GameLanguageButtons",
                                     "operation": "SetLang", "argument": "id"}}]}
  ]},
  {"name": "Variants", "components": [{"type": "Switcher", "idel": {"ref": "IdPart"}, "enel": {"ref": "EnPart"}}],
   "children": [{"name": "IdPart"}, {"name": "EnPart", "active": false}]}
]})";

class SayTest : public LanguageTest {
 protected:
  SayTest() { add_scene("Menu", kMenu); }
  void load_menu() {
    // A failed assertion leaves only this helper, not the test that called it; the test would go
    // on with the scene it had.
    ASSERT_TRUE(engine().load_scene_now("Menu"));
    engine().run_safe_point();
  }
  std::string text(const char* name) { return engine().find(name)->get_component<Text>()->get_text(); }
  bool shown(const char* name) { return engine().find(name) != nullptr; }
};

TEST_F(SayTest, TheIndonesianButtonChangesTextsNextFrameButNotAnActiveSwitcher) {
  start();
  load_menu();
  frames(1);
  EXPECT_EQ(text("Title"), "Main Menu");
  EXPECT_EQ(text("Plain"), "Default Text");
  EXPECT_TRUE(shown("EnPart"));
  EXPECT_FALSE(shown("IdPart"));

  // The button stores the code at once, before any frame, while the texts change with the next
  // one.
  ASSERT_TRUE(click_button(engine(), "IdButton"));
  EXPECT_EQ(prefs->get_string("GameLanguage", ""), "id");
  frames(1);
  EXPECT_EQ(text("Title"), "Menu Depan");
  // With no defaultText the key is "Default Text", which has no Indonesian entry, so the miss
  // becomes visible after the change of language.
  EXPECT_EQ(text("Plain"), "Untranslated");
  // The Switcher does not follow a change while its scene stays loaded, so for now Indonesian
  // texts stand beside the English variant.
  EXPECT_TRUE(shown("EnPart"));

  // The variants follow the language at the next load of their scene.
  load_menu();
  EXPECT_TRUE(shown("IdPart"));
  EXPECT_FALSE(shown("EnPart"));
}

TEST_F(SayTest, AnUnknownCodeShowsTheEnglishVariant) {
  // The code is stored before the start, so both the Switcher and the texts meet an unknown
  // language from their first frame and both must settle on English.
  prefs->set_string("GameLanguage", "fr");
  start();
  load_menu();
  frames(1);
  EXPECT_TRUE(shown("EnPart"));
  EXPECT_FALSE(shown("IdPart"));
  EXPECT_EQ(text("Title"), "Main Menu");
}

TEST_F(SayTest, WithoutAServiceOrATextTheSceneStillRuns) {
  add_scene("Bare", R"({"objects": [
    {"name": "Title", "components": [{"type": "Text"}, {"type": "Say", "defaultText": "Main Menu"}]},
    {"name": "NoText", "components": [{"type": "Say"}]}]})");
  // The base class's start is named because the fixture's own start hides it and would load the
  // language service, which this test needs to be absent.
  TestWorld::start();
  ASSERT_TRUE(engine().load_scene_now("Bare"));
  engine().run_safe_point();
  frames(2);
  // Without a service the text is the defaultText itself, not "Default Text" and not the empty
  // text the scene gave.
  EXPECT_EQ(text("Title"), "Main Menu");
  // A Say with nothing to write to reports its object by name and lets the frames go on.
  EXPECT_TRUE(log.contains("Say on NoText has no Text on its object"));
}

}  // namespace
}  // namespace rc::test
