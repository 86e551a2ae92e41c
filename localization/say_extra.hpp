#pragma once
// Keeps a UI text in the current language like Say, for the game's texts beyond the fixed
// dictionary (ExtraWords): every frame the text on its object shows `defaultText` translated.
// On a text entry (InputField) it gives the entry's placeholder instead, once, when it becomes
// active: the entry writes its own label, and no language button is reachable while it shows.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class InputField;
class Text;

class SayExtra : public Component {
 public:
  std::string defaultText;

  static void describe(Schema<SayExtra>& s);

  // Before the first frame: finds the text element on its own object, or translates the
  // placeholder of the text entry there.
  void on_activate() override;
  // Every frame: shows the translated text.
  void update() override;

 private:
  Text* text_ = nullptr;
};

}  // namespace rc
