/*
 * Gives a leaderboard row its flag picture: activation starts a routine that waits, looks for a
 * picture named after the row's code and falls back to a plain colour.
 */
#include "online/leaderboard_row.hpp"

#include "platform/ui/image.hpp"
#include "platform/ui/picture_resource.hpp"

namespace rc {

void LdbPlayerInfo::describe(Schema<LdbPlayerInfo>& s) {
  s.field("flagid", &LdbPlayerInfo::flagid);
  s.field("flag", &LdbPlayerInfo::flag);
  s.field("nickname", &LdbPlayerInfo::nickname);
  s.field("score", &LdbPlayerInfo::score);
  s.field("green", &LdbPlayerInfo::green);
}

void LdbPlayerInfo::on_activate() { start_routine(UpdateFlagImage()); }

Routine LdbPlayerInfo::UpdateFlagImage() {
  co_await wait_seconds(0.5);
  Image* image = flag ? flag->get_component<Image>() : nullptr;
  if (!image) co_return;
  // Read after the wait, so a code set just after the row was instantiated still counts; "id"
  // gives "flags/id".
  const std::string path = "flags/" + flagid;
  if (picture_resource_exists(engine(), path)) {
    image->sprite = path;
    image->color = vec4(1.0f);
  } else {
    image->sprite.clear();
    image->color = kPlaceholderColor;
  }
}

}  // namespace rc
