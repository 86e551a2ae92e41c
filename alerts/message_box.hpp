#pragma once
// One message box: shows the alert service's title and text as they are when it becomes
// active, until its close button is pressed.
#include "platform/engine/engine.hpp"

namespace rc {

class calert : public Component {
 public:
  // The objects whose UI texts show the title and the text.
  ObjectRef alerttitle;
  ObjectRef alertcontent;

  static void describe(Schema<calert>& s);

  // Before the first frame: copies the service's texts, once.
  void on_activate() override;
  void CloseAlert();
};

}  // namespace rc
