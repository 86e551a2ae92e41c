/*
 * Forwards the browser's visibilitychange events to set_hidden(). The object's own address is the
 * callback's user data, so the destructor unregisters the callback before that pointer goes stale.
 */
#include <emscripten/html5.h>

#include "platform/window/page_visibility.hpp"

namespace rc {

namespace {

EM_BOOL page_visibility_changed(int, const EmscriptenVisibilityChangeEvent* event, void* watch) {
  static_cast<PageVisibility*>(watch)->set_hidden(event->hidden);
  return EM_FALSE;
}

}  // namespace

PageVisibility::PageVisibility(AppLifecycle* lifecycle) : lifecycle_(lifecycle) {
  emscripten_set_visibilitychange_callback(this, EM_FALSE, &page_visibility_changed);
}

PageVisibility::~PageVisibility() { emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr); }

}  // namespace rc
