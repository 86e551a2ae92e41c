/*
 * Passes a scene name to the primary ad controller on activation, or logs an error when there is
 * no controller.
 */
#include "ads/intro_next_scene.hpp"

#include "ads/primary_ads.hpp"

namespace rc {

void IntroNextScene::describe(Schema<IntroNextScene>& s) { s.field("nextScene", &IntroNextScene::nextScene); }

void IntroNextScene::on_activate() {
  if (!PrimaryAds::me) {
    engine().log().error("IntroNextScene: no primary ad controller to lead on to " + nextScene);
    return;
  }
  // WaitAndStart reads this when its wait ends, so it must be written before then.
  PrimaryAds::me->nextScene = nextScene;
}

}  // namespace rc
