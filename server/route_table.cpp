/*
 * Looks a request up by linear scan: the first row fitting both path and method wins, so
 * overlapping rows depend on their order.
 */
#include "server/route_table.hpp"

namespace rcserver {

const Route* RouteTable::find(Route::Method method, std::string_view path, bool& path_known) const {
  path_known = false;
  for (const Route& r : routes_) {
    const bool matches = r.path.size() > 1 && r.path.ends_with('/') ? path.starts_with(r.path) : path == r.path;
    if (!matches) continue;
    if (r.method == method) return &r;
    path_known = true;
  }
  return nullptr;
}

}  // namespace rcserver
