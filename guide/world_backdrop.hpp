#pragma once
// The flight's world behind a menu: copies of the landscape's templates as they look (shapes and
// terrain only: no collider, no coin, no random draw), made when the scene starts.
#include <string>
#include <vector>

#include "guide/look_copy.hpp"

namespace rc {

class WorldBackdrop : public Component {
 public:
  std::vector<std::string> templates;  // resource paths, as "Flight/Landscape"

  static void describe(Schema<WorldBackdrop>& s) { s.field("templates", &WorldBackdrop::templates); }

  // Before the first frame: makes the copies.
  void on_activate() override;
  // Every frame: turns what the templates turn.
  void update() override;

 private:
  std::vector<LookCopy> copies_;
};

}  // namespace rc
