#pragma once
// Link buttons: opens a web address outside the game through the system's link service, which
// refuses anything but a plain http or https address. "{maker.domain}" (or the name of another
// declared setting) in braces is replaced by that setting's value.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class QuorelSocials : public Component {
 public:
  static void describe(Schema<QuorelSocials>& s);
  void OpenLink(std::string linktoopen);
};

}  // namespace rc
