#pragma once
// Linked GL programs kept on disk between runs, as the driver's own binaries. The first shader a
// process compiles starts the driver's GLSL compiler (several milliseconds of the start-up, and
// far more on a phone's driver); a program loaded from its binary skips the compiler altogether.
// A binary is found by the driver's name and version and the program's sources, so a new driver
// or a changed shader compiles again. A file the driver refuses (damaged, from another build of
// the driver) counts as missing and is written again.
#include <epoxy/gl.h>

#include <filesystem>

namespace rc {

class ProgramCache {
 public:
  // No folder: nothing is kept (every program compiles).
  explicit ProgramCache(std::filesystem::path dir);

  // A linked program made from the kept binary of these sources, or 0 when there is none the
  // driver takes.
  GLuint load(const char* vertex_src, const char* fragment_src) const;
  // Keeps the binary of a linked program made from these sources; a failed write keeps nothing.
  void store(GLuint program, const char* vertex_src, const char* fragment_src) const;

 private:
  std::filesystem::path file_for(const char* vertex_src, const char* fragment_src, std::uint64_t* key) const;

  std::filesystem::path dir_;
  bool usable_ = false;  // a folder, and a driver that hands out program binaries
};

}  // namespace rc
