// The save in a browser: the folder SDL gives the game (/libsdl) is IndexedDB's, mounted and read
// back before the game starts (packaging/web/save_storage.js); after each committed change the
// folder's changed files are copied into IndexedDB. One copy runs at a time; a change committed
// during one is copied by another right after it.
#include <emscripten.h>

#include "platform/prefs/saved_file.hpp"

namespace rc {

void saved_file_changed(const std::string&) {
  // Started on the main thread and waited for there (the copy itself goes on after): a call queued
  // from another thread without waiting may never run.
  MAIN_THREAD_EM_ASM({
    const state = Module.rcflightSave || (Module.rcflightSave = {busy : false, again : false});
    const copy = function() {
      state.busy = true;
      state.again = false;
      FS.syncfs(
          false, function(error) {
            state.busy = false;
            if (error) console.error("The save could not be stored in the browser: " + error);
            if (state.again) copy();
          });
    };
    if (state.busy)
      state.again = true;
    else
      copy();
  });
}

}  // namespace rc
