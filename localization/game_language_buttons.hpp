#pragma once
// The action of the language buttons; each button gives the code it selects ("en" or "id").
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class GameLanguageButtons : public Component {
 public:
  static void describe(Schema<GameLanguageButtons>& s);
  void SetLang(std::string lang);
};

}  // namespace rc
