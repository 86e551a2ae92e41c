#pragma once
// A house ad's picture and link kept on an object for content; nothing reads them.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class QuorelInGameAd : public Component {
 public:
  std::string adimage;
  std::string adlink;

  static void describe(Schema<QuorelInGameAd>& s);
};

}  // namespace rc
