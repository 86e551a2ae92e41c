#pragma once
// Told after the save's file took a committed change. Natively SQLite has synced it to the disk
// already and nothing more is done; in a browser the file lives in the page's memory, and this
// copies it into the browser's storage (IndexedDB), so a tab closed right after keeps it.
#include <string>

namespace rc {

void saved_file_changed(const std::string& path);

}  // namespace rc
