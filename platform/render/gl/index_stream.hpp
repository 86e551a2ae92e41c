#pragma once
// Indices picked each frame from a mesh's own (the parts of it left to draw), drawn in one call:
// bound over the mesh's element buffer in its vertex array, which then draws from this one.
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "platform/render/gl/stream_buffer.hpp"

namespace rc {

class IndexStream {
 public:
  // Replaces the contents and binds them as the element buffer of the bound vertex array; the
  // driver keeps the previous contents for draws in flight.
  void upload(const std::vector<std::uint32_t>& indices);
  // Draws `count` indices from the start, `instances` times.
  static void draw(std::size_t count, GLsizei instances);

 private:
  StreamBuffer buffer_{GL_ELEMENT_ARRAY_BUFFER, 4096};
};

}  // namespace rc
