/*
 * Keeps one GL buffer that is refilled whole and whose capacity grows but never shrinks.
 */
#include "platform/render/gl/stream_buffer.hpp"

#include <algorithm>

namespace rc {

StreamBuffer::StreamBuffer(GLenum target, std::size_t min_bytes) : target_(target), min_bytes_(min_bytes) {
  glGenBuffers(1, &id_);
}

StreamBuffer::~StreamBuffer() {
  if (id_) glDeleteBuffers(1, &id_);
}

void StreamBuffer::upload(const void* data, std::size_t bytes) {
  glBindBuffer(target_, id_);
  // Leaves half as much again to spare: 100000 bytes reserve 150000, unless the minimum is larger.
  if (bytes > capacity_) capacity_ = std::max(bytes * 3 / 2, min_bytes_);
  glBufferData(target_, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(target_, 0, GLsizeiptr(bytes), data);
}

}  // namespace rc
