#pragma once
// The player is told once that a damaged save was replaced: through the game's dialog, in the
// player's language, as soon as the dialog service is up.
#include <string>

#include "platform/prefs/pref_store.hpp"

namespace rc {

class SaveDamageNotice {
 public:
  explicit SaveDamageNotice(PrefSalvage salvage) : salvage_(std::move(salvage)) {}
  // Raises the dialog when the dialog and language services are active; true once it has.
  bool show() const;
  // "Your save file was damaged; N of M entries were recovered." in the current language.
  static std::string text(int recovered, int held);

 private:
  PrefSalvage salvage_;
};

}  // namespace rc
