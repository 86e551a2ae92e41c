#pragma once
// The balance on screen, and the buttons of the coin bar: open the coin shop, open a scene.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class QuorelCoinUI : public Component {
 public:
  // The object whose UI text shows the balance.
  ObjectRef coindisplay;
  TemplateRef coinshop;

  static void describe(Schema<QuorelCoinUI>& s);

  // Before the first frame, then every frame: shows the wallet's balance.
  void on_activate() override;
  void update() override;

  void ShowCoinShop();
  void OpenScene(std::string sname);

 private:
  void show_balance();
  int shown_ = 0;
  bool shown_once_ = false;
};

}  // namespace rc
