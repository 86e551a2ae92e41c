#pragma once
// Keeps a UI text translated: every frame the text on its object shows the current language's
// form of `defaultText`, so a language change shows on the next frame.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class Text;

class Say : public Component {
 public:
  std::string defaultText = "Default Text";
  Text* currentText = nullptr;

  static void describe(Schema<Say>& s);

  // Before the first frame: finds the text element on its own object.
  void on_activate() override;
  // Every frame: shows the translated text.
  void update() override;
};

}  // namespace rc
