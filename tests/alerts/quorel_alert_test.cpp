// The message box and the link buttons.
#include "alerts/quorel_alert.hpp"

#include "economy/quorel_socials.hpp"
#include "platform/ui/button.hpp"
#include "tests/economy/economy_fixture.hpp"

namespace rc::test {
namespace {

class AlertDialogTest : public EconomyTest {};

TEST_F(AlertDialogTest, ADialogShowsItsTextsUnchangedAndItsCloseButtonRemovesIt) {
  start();
  QuorelAlert::me->Alert("Remove Ads", "Ads removed.");
  frames(1);
  EXPECT_EQ(texts("AlertTitle"), (std::vector<std::string>{"Remove Ads"}));
  EXPECT_EQ(texts("AlertContent"), (std::vector<std::string>{"Ads removed."}));
  // The click is asserted because the removal check below means nothing if the button refused it;
  // the dialog is counted only after one more frame.
  ASSERT_TRUE(engine().find("AlertCloseButton")->get_component<Button>()->click());
  frames(1);
  EXPECT_EQ(count("Alert"), 0);
}

TEST_F(AlertDialogTest, EachDialogKeepsTheTextsTheServiceHeldWhenItBecameActive) {
  start();
  QuorelAlert::me->Alert("First", "one");
  // This frame lets the first dialog become active and take its texts before the next call
  // replaces what the service holds.
  frames(1);
  QuorelAlert::me->Alert("Second", "two");
  frames(1);
  EXPECT_EQ(texts("AlertTitle"), (std::vector<std::string>{"First", "Second"}));
  // Two raised before either became active both show the later texts.
  QuorelAlert::me->Alert("Third", "three");
  QuorelAlert::me->Alert("Fourth", "four");
  // Both become active in this frame, when the service already holds "four", so "three" appears
  // nowhere and the list ends "four", "four".
  frames(1);
  EXPECT_EQ(texts("AlertContent"), (std::vector<std::string>{"one", "two", "four", "four"}));
}

TEST_F(AlertDialogTest, LinkButtonsOpenTheirAddressWithSettingsFilledInAndRefuseOthers) {
  settings.set("maker.domain", "makers.example.org");
  add_scene("Links", R"({"objects": [{"name": "Socials", "components": [{"type": "QuorelSocials"}]}]})");
  start("Links");
  QuorelSocials* s = engine().find("Socials")->get_component<QuorelSocials>();
  s->OpenLink("https://{maker.domain}/");
  // No setting has this name, so the placeholder stays in the address, which still opens.
  s->OpenLink("https://example.com/{unknown}");
  s->OpenLink("file:///etc/passwd");
  // Without its closing brace the placeholder is left as typed, although maker.domain is set; the
  // https scheme alone lets it open.
  s->OpenLink("https://{maker.domain");
  EXPECT_EQ(links.opened(), (std::vector<std::string>{"https://makers.example.org/", "https://example.com/{unknown}",
                                                      "https://{maker.domain"}));
  EXPECT_TRUE(log.contains("Link refused, it is not an http or https address: file:///etc/passwd"));
}

}  // namespace
}  // namespace rc::test
