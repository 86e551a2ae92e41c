#pragma once
// The buttons of the coin shop panel: rewarded ads of both networks (the primary one locked for
// 30 seconds after each request), the panel's inline message box and its close button.
#include "platform/engine/engine.hpp"

namespace rc {

class CoinButtons : public Component {
 public:
  ObjectRef coinshopalert;
  ObjectRef coinshopalerttext;

  static void describe(Schema<CoinButtons>& s);

  // When the panel opens: every opening starts with the rewarded-ad button unlocked.
  void on_activate() override;

  void watchAd();
  void WatchVideoAds(int coins);
  void ShowCoinshopAlert(std::string text);
  void HideCoinshopAlert();
  void CloseCoinshop();
  Routine Reenableadbutton();
};

}  // namespace rc
