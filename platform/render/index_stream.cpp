#include "platform/render/index_stream.hpp"

#include <algorithm>

namespace rc {

IndexStream::IndexStream() { glGenBuffers(1, &id_); }

IndexStream::~IndexStream() {
  if (id_) glDeleteBuffers(1, &id_);
}

void IndexStream::upload(const std::vector<std::uint32_t>& indices) {
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id_);
  const std::size_t bytes = indices.size() * sizeof(std::uint32_t);
  // Grows in steps, so that more coming into view reallocates rarely.
  if (bytes > capacity_) capacity_ = std::max(bytes * 3 / 2, std::size_t(4096));
  // Orphans the old store, so the copy below does not wait for a frame still drawing from it.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(bytes), indices.data());
}

void IndexStream::draw(std::size_t count, GLsizei instances) {
  if (count) glDrawElementsInstanced(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT, nullptr, instances);
}

}  // namespace rc
