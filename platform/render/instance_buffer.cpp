#include "platform/render/instance_buffer.hpp"

#include <algorithm>
#include <cstdint>

namespace rc {

InstanceBuffer::InstanceBuffer() { glGenBuffers(1, &id_); }

InstanceBuffer::~InstanceBuffer() {
  if (id_) glDeleteBuffers(1, &id_);
}

void InstanceBuffer::upload(const std::vector<Instance>& instances) {
  glBindBuffer(GL_ARRAY_BUFFER, id_);
  const std::size_t bytes = instances.size() * sizeof(Instance);
  // Grows in steps, so that a scene adding objects reallocates rarely.
  if (bytes > capacity_) capacity_ = std::max(bytes * 3 / 2, std::size_t(64) * sizeof(Instance));
  // Orphans the old store, so the copy below does not wait for a frame still drawing from it.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances.data());
}

void InstanceBuffer::bind_at(std::size_t first) const {
  glBindBuffer(GL_ARRAY_BUFFER, id_);
  const std::uintptr_t base = first * sizeof(Instance);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(kFirstAttribute + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(vec4)));
  glVertexAttribPointer(kFirstAttribute + 4, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(base + offsetof(Instance, tint)));
}

}  // namespace rc
