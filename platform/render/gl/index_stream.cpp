/*
 * Fills the element buffer through StreamBuffer and draws from the start of whichever one the
 * bound vertex array holds.
 */
#include "platform/render/gl/index_stream.hpp"

namespace rc {

void IndexStream::upload(const std::vector<std::uint32_t>& indices) {
  buffer_.upload(indices.data(), indices.size() * sizeof(std::uint32_t));
}

void IndexStream::draw(std::size_t count, GLsizei instances) {
  if (count) glDrawElementsInstanced(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT, nullptr, instances);
}

}  // namespace rc
