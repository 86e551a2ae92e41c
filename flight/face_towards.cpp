/*
 * Finds its target once, at activation, and then follows that object's current position; without a
 * target it never turns.
 */
#include "flight/face_towards.hpp"

#include "platform/engine/engine.hpp"

namespace rc {

void FaceTowards::on_activate() {
  lookTarget = engine().find(lookTargetName);
  if (!lookTarget) engine().log().error("FaceTowards: no object named \"" + lookTargetName + "\" to face");
}

void FaceTowards::late_update() {
  if (lookTarget) transform().look_at(lookTarget->transform().position());
}

}  // namespace rc
