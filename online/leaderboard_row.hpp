#pragma once
// One row of the leaderboard list: flag, nickname, points, and the highlight of the player's
// own row. Its flag picture is loaded half a second after the row is made.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class LdbPlayerInfo : public Component {
 public:
  std::string flagid;  // set when the row is made, before its first frame
  ObjectRef flag;      // its Image shows the flag
  ObjectRef nickname;  // its Text shows the nickname
  ObjectRef score;     // its Text shows the points
  ObjectRef green;     // the own row's highlight, hidden in the template

  // What a row shows for a code that has no picture: a plain grey flag.
  inline static const vec4 kPlaceholderColor{0.72f, 0.74f, 0.78f, 1.0f};

  static void describe(Schema<LdbPlayerInfo>& s);

  // Before the first frame: starts UpdateFlagImage.
  void on_activate() override;
  Routine UpdateFlagImage();
};

}  // namespace rc
