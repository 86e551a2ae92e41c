#pragma once
// The action of the chooser's airplane buttons: free flight with the named airplane.
#include "platform/engine/engine.hpp"

namespace rc {

class AirplaneChooser : public Component {
 public:
  static void describe(Schema<AirplaneChooser>& s);
  void ChooseAirplane(std::string aname);
};

}  // namespace rc
