/*
 * Keeps a borrowed lifecycle pointer, which the destructor neither deletes nor notifies.
 */
#include "platform/window/page_visibility.hpp"

namespace rc {

PageVisibility::PageVisibility(AppLifecycle* lifecycle) : lifecycle_(lifecycle) {}
PageVisibility::~PageVisibility() = default;

}  // namespace rc
