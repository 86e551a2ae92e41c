// Linked programs kept on disk: a kept binary is loaded instead of compiling, and a file the
// driver cannot take is compiled again and written over.
#include "platform/render/gl/program_cache.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/render/gl/gl_program.hpp"
#include "platform/window/gl_surface.hpp"
#include "tests/support/temp_dir.hpp"

namespace rc::test {
namespace {

namespace fs = std::filesystem;

// Both uniforms feed the shaders' outputs, so they stay active after linking and can be looked up
// by name in a program loaded from its binary.
constexpr const char* kVertex =
    "#version 300 es\nlayout(location = 0) in vec3 p;\nuniform mat4 m;\nvoid main() { gl_Position = m * vec4(p, 1.0); "
    "}\n";
constexpr const char* kFragment =
    "#version 300 es\nprecision mediump float;\nuniform vec4 tint;\nout vec4 color;\nvoid main() { color = tint; }\n";

class ProgramCacheTest : public ::testing::Test {
 protected:
  // A skip raised here also keeps the test body from running, so the bodies can count on an open
  // surface and at least one program binary format.
  void SetUp() override {
    WindowOptions o;
    o.offscreen = true;
    std::string error;
    surface = GlSurface::open(o, &error);
    if (!surface) GTEST_SKIP() << "no GL here: " << error;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats == 0) GTEST_SKIP() << "the driver hands out no program binaries";
  }

  // The iterator throws if the folder does not exist, so call this only after a build has stored
  // something.
  std::vector<fs::path> kept() const {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
    return files;
  }

  std::unique_ptr<GlSurface> surface;
  TempDir temp{"rc_programs"};
  // Declared after temp because members are initialised in order and this path is taken from it.
  fs::path dir = temp.path() / "programs";
};

TEST_F(ProgramCacheTest, AProgramBuiltOnceIsLoadedFromItsBinaryAfterwards) {
  const ProgramCache cache(dir);
  // Zero is never the name of a GL program, so it stands for a miss.
  EXPECT_EQ(cache.load(kVertex, kFragment), 0u);
  std::string error;
  {
    const GlProgram built = GlProgram::build(kVertex, kFragment, &error, &cache);
    ASSERT_TRUE(built) << error;
  }
  ASSERT_EQ(kept().size(), 1u);

  // Another run's cache finds it, and the loaded program is the same program.
  const ProgramCache later(dir);
  // load() hands back a bare GL name, which the test has to delete itself.
  const GLuint loaded = later.load(kVertex, kFragment);
  ASSERT_NE(loaded, 0u);
  EXPECT_GE(glGetUniformLocation(loaded, "tint"), 0);
  EXPECT_GE(glGetUniformLocation(loaded, "m"), 0);
  glDeleteProgram(loaded);
  // Other sources are another program.
  EXPECT_EQ(
      later.load(kVertex, "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1); }\n"),
      0u);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ProgramCacheTest, AFileTheDriverCannotTakeIsCompiledAgainAndWrittenOver) {
  const ProgramCache cache(dir);
  std::string error;
  ASSERT_TRUE(GlProgram::build(kVertex, kFragment, &error, &cache)) << error;
  // at() throws if the build kept nothing, where indexing an empty vector would be undefined.
  const fs::path file = kept().at(0);
  std::ifstream in(file, std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::string flipped = good;
  // Inverting every bit changes the byte whatever its value: 0x00 becomes 0xFF.
  flipped[flipped.size() / 2] = char(~flipped[flipped.size() / 2]);
  std::string other_key = good;
  other_key[8] = char(~other_key[8]);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"empty", ""},
               {"cut in the header", good.substr(0, 12)},
               {"cut in the binary", good.substr(0, good.size() / 2)},
               {"a changed byte in the binary", flipped},
               {"another program's key", other_key},
               {"not a program", std::string(good.size(), 'x')}};
  // Each round damages the file, sees the load refused, then builds. The last load succeeds only
  // if that build wrote a good file over the bad one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed and
    // the file closed before load() reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(cache.load(kVertex, kFragment), 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const GlProgram rebuilt = GlProgram::build(kVertex, kFragment, &error, &cache);
    EXPECT_TRUE(rebuilt) << error;
    const GLuint again = cache.load(kVertex, kFragment);
    EXPECT_NE(again, 0u);
    glDeleteProgram(again);
  }
}

TEST_F(ProgramCacheTest, WithoutAWritableFolderProgramsStillBuild) {
  std::ofstream(temp.file("a_file")) << "x";
  // Neither path can become a folder: one is empty, the other runs through a regular file.
  for (const fs::path& where : {fs::path(), temp.path() / "a_file" / "programs"}) {
    SCOPED_TRACE(where.string());
    const ProgramCache cache(where);
    std::string error;
    EXPECT_TRUE(GlProgram::build(kVertex, kFragment, &error, &cache)) << error;
    EXPECT_EQ(cache.load(kVertex, kFragment), 0u);
  }
}

}  // namespace
}  // namespace rc::test
