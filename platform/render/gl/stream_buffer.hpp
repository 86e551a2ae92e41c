#pragma once
// A GL buffer refilled every frame: it grows in steps, so that more to draw reallocates rarely,
// and each refill orphans the old store, so it never waits for a frame still drawing from it.
#include <epoxy/gl.h>

#include <cstddef>

namespace rc {

class StreamBuffer {
 public:
  // `target` is where upload() binds it; the store starts at `min_bytes` once first filled.
  StreamBuffer(GLenum target, std::size_t min_bytes);
  ~StreamBuffer();
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  // Binds it to its target and replaces its contents with `bytes` from `data`.
  void upload(const void* data, std::size_t bytes);
  GLuint id() const { return id_; }

 private:
  GLenum target_;
  std::size_t min_bytes_;
  GLuint id_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace rc
