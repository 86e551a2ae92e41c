#pragma once
// The per-object data of instanced drawing, refilled every frame: one model matrix and one tint
// per drawn object, read by the lit shader's attributes 3 to 6 (the matrix's columns) and 7.
#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

#include "platform/render/cull/instance.hpp"
#include "platform/render/gl/stream_buffer.hpp"

namespace rc {

class InstanceBuffer {
 public:
  static constexpr GLuint kFirstAttribute = 3;

  // Replaces the buffer's contents; the driver keeps the previous contents for draws in flight.
  void upload(const std::vector<Instance>& instances);
  // Points the instance attributes of the bound vertex array at `first` and on.
  void bind_at(std::size_t first) const;

 private:
  StreamBuffer buffer_{GL_ARRAY_BUFFER, 64 * sizeof(Instance)};
};

}  // namespace rc
