#include "app/page_hooks.hpp"

namespace rc {

void offer_to_page(Game&) {}

}  // namespace rc
