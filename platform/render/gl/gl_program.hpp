#pragma once
// A linked GLSL ES 3.0 program, deleted with its owner.
#include <epoxy/gl.h>

#include <string>

#include "platform/render/gl/program_cache.hpp"

namespace rc {

class GlProgram {
 public:
  GlProgram() = default;
  // Compiles and links; an empty program with the compiler's message in `error` on failure.
  // With a cache, a kept binary of the same sources is loaded instead, and a program compiled
  // here is kept.
  static GlProgram build(const char* vertex_src, const char* fragment_src, std::string* error,
                         const ProgramCache* cache = nullptr);
  GlProgram(GlProgram&& o) noexcept : id_(o.id_) { o.id_ = 0; }
  GlProgram& operator=(GlProgram&& o) noexcept;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  explicit operator bool() const { return id_ != 0; }
  GLuint id() const { return id_; }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  void use() const { glUseProgram(id_); }

 private:
  GLuint id_ = 0;
};

}  // namespace rc
