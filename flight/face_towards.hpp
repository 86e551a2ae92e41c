#pragma once
// Keeps its object turned towards a named object after every frame, upright.
#include <string>

#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class FaceTowards : public Component {
 public:
  std::string lookTargetName = "PlayerFoot";
  ObjectRef lookTarget;  // found by name at activation

  static void describe(Schema<FaceTowards>& s) { s.field("lookTargetName", &FaceTowards::lookTargetName); }

  // Once, before the first frame: finds the object to face.
  void on_activate() override;
  // Every frame after the updates: faces it.
  void late_update() override;
};

}  // namespace rc
