/*
 * Saves linked program binaries as files named by a hash of the driver's strings and both sources,
 * and reads them back. load() and store() both get the name from file_for(), so a change to what
 * is hashed leaves the existing files unfound. Each file is a Header followed by the driver's
 * bytes; load() answers 0 when these do not fit, and the caller compiles instead.
 */
#include "platform/render/gl/program_cache.hpp"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace rc {

namespace {

// Changing the Header's layout needs a new value here, or old files would be misread.
constexpr std::array<char, 8> kMagic{'R', 'C', 'P', 'R', 'O', 'G', '1', '\n'};

struct Header {
  std::array<char, 8> magic = kMagic;
  std::uint64_t key = 0;
  std::uint64_t format = 0;  // GLenum, wide so the header has no padding
};

// FNV-1a: stable from run to run and build to build, unlike std::hash.
std::uint64_t fnv1a(std::uint64_t h, const char* s) {
  // glGetString can answer null, which is hashed as an empty text.
  if (!s) s = "";
  for (const char* p = s;; ++p) {
    h = (h ^ std::uint8_t(*p)) * 0x100000001b3ull;
    // Without it "ab" then "c" would hash the same as "a" then "bc".
    if (!*p) return h;  // the terminator separates the fields
  }
}

const char* gl_text(GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); }

}  // namespace

ProgramCache::ProgramCache(std::filesystem::path dir) : dir_(std::move(dir)) {
  GLint formats = 0;
  // Asks the driver, so with a folder given the GL context must already be current.
  if (!dir_.empty()) glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  usable_ = formats > 0;
}

std::filesystem::path ProgramCache::file_for(const char* vertex_src, const char* fragment_src,
                                             std::uint64_t* key) const {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION})
    h = fnv1a(h, gl_text(name));
  h = fnv1a(fnv1a(h, vertex_src), fragment_src);
  *key = h;
  // 16 hex digits, ".bin" and the terminator take 21 of the 24.
  char name[24];
  std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(h));
  return dir_ / name;
}

GLuint ProgramCache::load(const char* vertex_src, const char* fragment_src) const {
  if (!usable_) return 0;
  std::uint64_t key = 0;
  std::ifstream in(file_for(vertex_src, fragment_src, &key), std::ios::binary);
  if (!in) return 0;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Header h;
  // A header with nothing after it is refused too.
  if (bytes.size() <= sizeof h) return 0;
  std::memcpy(&h, bytes.data(), sizeof h);
  if (h.magic != kMagic || h.key != key) return 0;
  const GLuint p = glCreateProgram();
  glProgramBinary(p, GLenum(h.format), bytes.data() + sizeof h, GLsizei(bytes.size() - sizeof h));
  GLint ok = 0;
  // A refused binary shows up as a failed link, not as a return value.
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok) return p;
  glDeleteProgram(p);
  // Clears the errors the refusal may have raised, so a later glGetError does not report them.
  while (glGetError() != GL_NO_ERROR) {
  }
  return 0;
}

void ProgramCache::store(GLuint program, const char* vertex_src, const char* fragment_src) const {
  if (!usable_) return;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  Header h;
  std::vector<char> bytes(sizeof h + std::size_t(length));
  GLenum format = 0;
  glGetProgramBinary(program, length, &length, &format, bytes.data() + sizeof h);
  if (length <= 0) return;
  // The driver may have written fewer bytes than it announced; only those are kept.
  bytes.resize(sizeof h + std::size_t(length));
  const std::filesystem::path file = file_for(vertex_src, fragment_src, &h.key);
  h.format = format;
  std::memcpy(bytes.data(), &h, sizeof h);
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  // Written aside and renamed into place: another run reading it sees a whole file or none.
  std::filesystem::path part = file;
  // The process id keeps two runs from writing the same temporary file.
  part += "." + std::to_string(::getpid()) + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    // Tested after close(), which flushes, so a full disk is noticed before the rename.
    if (!out) {
      std::filesystem::remove(part, ec);
      return;
    }
  }
  std::filesystem::rename(part, file, ec);
  if (ec) std::filesystem::remove(part, ec);
}

}  // namespace rc
