#pragma once
// The message box service: every Alert call creates a dialog with a title, a text and a close
// button from the calert template. It survives every scene load. It does not translate.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class QuorelAlert : public Component {
 public:
  inline static Slot<QuorelAlert> me;

  TemplateRef calert;
  std::string alerttitle = "Alert Title";
  std::string alertcontent = "Alert Content";

  static void describe(Schema<QuorelAlert>& s);

  // Runs when the service becomes active: survives loads, takes the slot.
  void on_activate() override;

  void Alert(const std::string& title, const std::string& content);
};

}  // namespace rc
