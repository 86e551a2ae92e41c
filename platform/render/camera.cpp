#include "platform/render/camera.hpp"

namespace rc {

void Camera::describe(Schema<Camera>& s) {
  s.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("depth", &Camera::depth)
      .field("clearColor", &Camera::clearColor)
      .field("horizonColor", &Camera::horizonColor)
      .field("fogStart", &Camera::fogStart)
      .field("fogEnd", &Camera::fogEnd)
      .field("clearDepthOnly", &Camera::clearDepthOnly);
}

}  // namespace rc
