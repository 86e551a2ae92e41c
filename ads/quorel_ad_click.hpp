#pragma once
// The house-ad picture button: a tap reports the click to the house-ads server and, once the
// server has taken it, opens the ad's link.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class QuorelAdClick : public Component {
 public:
  std::string currentAdUrl;
  int currentAdId = 0;

  static void describe(Schema<QuorelAdClick>& s);

  void AdClick();
  void SetAdButton(std::string url, int id);
  Routine DoAdClick(std::string url, int id);
};

}  // namespace rc
