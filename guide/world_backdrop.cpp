/*
 * Builds one copy for each template path and spins them all every frame; a path with no prototype
 * or no root object is logged and skipped, so the rest still appear.
 */
#include "guide/world_backdrop.hpp"

namespace rc {

void WorldBackdrop::on_activate() {
  copies_.clear();
  for (const std::string& path : templates) {
    const Prototype* p = engine().resources().find(path);
    if (!p || p->roots.empty()) {
      engine().log().error("WorldBackdrop: no template \"" + path + "\"");
      continue;
    }
    copies_.emplace_back().make(engine(), *p, p->roots.front().name);
  }
}

void WorldBackdrop::update() {
  for (LookCopy& c : copies_) c.spin();
}

}  // namespace rc
