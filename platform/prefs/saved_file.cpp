/*
 * Does nothing: the native counterpart of the browser's copy into IndexedDB.
 */
#include "platform/prefs/saved_file.hpp"

namespace rc {

void saved_file_changed(const std::string&) {}

}  // namespace rc
