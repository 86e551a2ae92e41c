/*
 * Turns a vertex and a fragment source into a linked program, asking the cache first and compiling
 * when it has nothing. Failure leaves an id of 0 and puts the driver's message in `error`, if the
 * caller gave one. A program linked here goes to the cache for later runs.
 */
#include "platform/render/gl/gl_program.hpp"

#include <vector>

namespace rc {

namespace {

GLuint compile(GLenum kind, const char* src, std::string* error) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  GLint len = 0;
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
  // At least one zeroed byte, so log.data() is a valid string even when the driver has no message.
  std::vector<char> log(std::size_t(len > 0 ? len : 1));
  glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
  if (error) *error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
  glDeleteShader(s);
  return 0;
}

}  // namespace

GlProgram GlProgram::build(const char* vertex_src, const char* fragment_src, std::string* error,
                           const ProgramCache* cache) {
  GlProgram p;
  if (cache && (p.id_ = cache->load(vertex_src, fragment_src))) return p;
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex_src, error);
  // Skipped after a failed vertex shader, so `error` keeps the vertex shader's message.
  const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragment_src, error) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    return p;
  }
  p.id_ = glCreateProgram();
  glAttachShader(p.id_, vs);
  glAttachShader(p.id_, fs);
  // Some drivers hand out a binary only when told before the link.
  if (cache) glProgramParameteri(p.id_, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(p.id_);
  // An attached shader is only marked for deletion here and goes when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p.id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p.id_, sizeof log, nullptr, log);
    if (error) *error = std::string("link: ") + log;
    glDeleteProgram(p.id_);
    p.id_ = 0;
  } else if (cache) {
    cache->store(p.id_, vertex_src, fragment_src);
  }
  return p;
}

GlProgram& GlProgram::operator=(GlProgram&& o) noexcept {
  if (this != &o) {
    if (id_) glDeleteProgram(id_);
    id_ = o.id_;
    o.id_ = 0;
  }
  return *this;
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

}  // namespace rc
