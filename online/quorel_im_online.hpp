#pragma once
// Tells the maker's presence server that the game runs: a ping when the component becomes
// active and one every tInterval seconds after that, while its object is active.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class QuorelImOnline : public Component {
 public:
  float tInterval = 300.0f;
  std::string trackid;  // empty: no pings at all

  static void describe(Schema<QuorelImOnline>& s);

  // Before the first frame: the first ping and the loop, when there is a tracking id.
  void on_activate() override;

  Routine StartTheLoop();
  Routine GetRequest(std::string uri);

 private:
  std::string address() const;
};

}  // namespace rc
