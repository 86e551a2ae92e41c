/*
 * Names the camera's fields for the schema and keeps the shared list of enabled cameras in step
 * with each camera's life.
 */
#include "platform/render/camera.hpp"

#include <algorithm>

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

void Camera::on_enable() {
  // Enabling twice must not list a camera twice.
  if (std::find(enabled_.begin(), enabled_.end(), this) == enabled_.end()) enabled_.push_back(this);
}

void Camera::on_disable() { std::erase(enabled_, this); }

// The list holds plain pointers, so a camera destroyed while enabled has to leave it; erasing an
// absent one does nothing.
Camera::~Camera() { std::erase(enabled_, this); }

}  // namespace rc
