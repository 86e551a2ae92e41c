/*
 * Copies the instances into one buffer and aims the instance attributes at a chosen start in it.
 */
#include "platform/render/gl/instance_buffer.hpp"

#include <cstdint>

namespace rc {

void InstanceBuffer::upload(const std::vector<Instance>& instances) {
  buffer_.upload(instances.data(), instances.size() * sizeof(Instance));
}

void InstanceBuffer::bind_at(std::size_t first) const {
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
  // Shifting the pointers makes a draw's instance 0 read element `first`, as GL ES 3.0 has no
  // base-instance draw.
  const std::uintptr_t base = first * sizeof(Instance);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(kFirstAttribute + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(vec4)));
  glVertexAttribPointer(kFirstAttribute + 4, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(base + offsetof(Instance, tint)));
}

}  // namespace rc
