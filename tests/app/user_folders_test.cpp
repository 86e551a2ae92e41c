// The player's files go where SDL puts the game's own folder (XDG_DATA_HOME, else
// ~/.local/share on Linux), as before SDL chose it; the folder is made when missing.
#include "app/user_folders.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>

namespace rc {
namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserFolders, TheSaveAndTheCacheLiveInSdlsFolderForTheGame) {
  const fs::path root = fs::temp_directory_path() / ("rc_user_" + std::to_string(::getpid()));
  const std::string home = (root / "home").string(), xdg = (root / "xdg").string();
  struct Case {
    const char* xdg;  // null: unset
    fs::path folder;
  };
  const Case cases[] = {
      {xdg.c_str(), root / "xdg" / "rcflight"},
      {nullptr, root / "home" / ".local" / "share" / "rcflight"},
  };
  ScopedEnv h("HOME", home.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    ScopedEnv x("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(fs::path(default_prefs_path()), c.folder / "prefs.sqlite");
    EXPECT_TRUE(fs::is_directory(c.folder)) << "made for the save";
    EXPECT_EQ(default_program_cache_dir(), c.folder / "cache" / "programs");
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace rc
