/*
 * Opens a store under the name ":memory:" with the engine's log; if that fails, the error is
 * logged and the result is null.
 */
#include "platform/engine/engine.hpp"
#include "platform/prefs/pref_store.hpp"

namespace rc {

std::unique_ptr<PrefStore> PrefStore::make_fallback(Engine& engine) {
  PrefStoreOpen opened = open(":memory:", &engine.log());
  if (!opened.store) engine.log().error(opened.error);
  return std::move(opened.store);
}

}  // namespace rc
