#pragma once
// A real save file for a fuzz target's whole run: made at its first use in the temporary folder,
// removed with its journal files when the run ends.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/prefs/pref_store.hpp"

namespace rc::fuzz {

class SaveFile {
 public:
  explicit SaveFile(const std::string& name)
      : path_(
            (std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + ".sqlite")).string()) {
    std::filesystem::remove(path_);
    auto opened = PrefStore::open(path_);
    if (!opened.store) std::abort();
    store_ = std::move(opened.store);
  }
  ~SaveFile() {
    store_.reset();
    for (const char* end : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path_ + end);
  }
  PrefStore& store() { return *store_; }

 private:
  std::string path_;
  std::unique_ptr<PrefStore> store_;
};

inline PrefStore& save_file(const std::string& name) {
  static SaveFile save(name);
  return save.store();
}

}  // namespace rc::fuzz
