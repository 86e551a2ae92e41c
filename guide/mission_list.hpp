#pragma once
// The mission list's rows, one per mission of the content (core/mission_layouts.hpp), made from
// a row template when the list first shows: row N is "MissionNRow", `spacing` below row N - 1,
// the first `top` below the list's top edge, and the list grows to hold them all.
#include "platform/engine/engine.hpp"

namespace rc {

class MissionList final : public Component {
 public:
  TemplateRef row;  // a button with a MissionListEntry
  float top = 52.0f;
  float spacing = 42.0f;
  float bottom = 12.0f;  // below the last row

  static void describe(Schema<MissionList>& s);

  // Before the first frame it shows: makes the rows.
  void on_activate() override;
};

}  // namespace rc
