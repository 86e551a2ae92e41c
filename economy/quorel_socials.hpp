#pragma once
// Link buttons: opens a web address outside the game through the system's link service, which
// refuses anything but a plain http or https address.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class QuorelSocials : public Component {
 public:
  static void describe(Schema<QuorelSocials>& s);
  void OpenLink(std::string linktoopen);
};

}  // namespace rc
