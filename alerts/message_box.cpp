/*
 * Fills a dialog's two texts from the fields of QuorelAlert, which Alert sets before it creates
 * the dialog.
 */
#include "alerts/message_box.hpp"

#include "alerts/quorel_alert.hpp"
#include "platform/ui/text.hpp"

namespace rc {

void calert::describe(Schema<calert>& s) {
  s.field("alerttitle", &calert::alerttitle).field("alertcontent", &calert::alertcontent);
  s.operation("CloseAlert", &calert::CloseAlert);
}

void calert::on_activate() {
  if (!QuorelAlert::me) {
    engine().log().error("calert found no QuorelAlert to read its texts from");
    return;
  }
  Text* title = alerttitle ? alerttitle->get_component<Text>() : nullptr;
  Text* content = alertcontent ? alertcontent->get_component<Text>() : nullptr;
  // Both texts are checked before either is written, so a box never gets a new title over its
  // template's content.
  if (!title || !content) {
    engine().log().error("calert on " + object().name() + " needs alerttitle and alertcontent with a Text");
    return;
  }
  title->set_text(QuorelAlert::me->alerttitle);
  content->set_text(QuorelAlert::me->alertcontent);
}

// Destroys the object carrying this component, not the component alone.
void calert::CloseAlert() { engine().destroy(object()); }

}  // namespace rc
