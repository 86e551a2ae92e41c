/*
 * Keeps the latest title and text in its own fields and creates a box from the template, which
 * reads them back through the slot.
 */
#include "alerts/quorel_alert.hpp"

namespace rc {

void QuorelAlert::describe(Schema<QuorelAlert>& s) {
  s.field("calert", &QuorelAlert::calert)
      .field("alerttitle", &QuorelAlert::alerttitle)
      .field("alertcontent", &QuorelAlert::alertcontent);
}

void QuorelAlert::on_activate() {
  engine().keep_alive(object());
  me.set(this);
}

void QuorelAlert::Alert(const std::string& title, const std::string& content) {
  // Stored before instantiating, because calert::on_activate reads these fields.
  alerttitle = title;
  alertcontent = content;
  if (calert)
    engine().instantiate(*calert.prototype);
  else
    engine().log().error("QuorelAlert has no calert template: \"" + title + "\" is not shown");
}

}  // namespace rc
