#pragma once
// One figure of an airplane in the chooser, read from its content (flight/flight_figures.hpp):
// "topSpeed", "climb" or "turnRate", shown as a bar filled to value / full, the value with its
// unit, and the figure's name in the language shown.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class FigureBar : public Component {
 public:
  std::string airplane;  // the resource "Airplanes/" + airplane
  std::string figure;    // "topSpeed", "climb" or "turnRate"
  float full = 1.0f;     // the value of a full bar
  int decimals = 1;
  ObjectRef label;  // Text: the figure's name
  ObjectRef fill;   // RectTransform: the bar, its right edge at the share of the track
  ObjectRef value;  // Text: the value and its unit

  static void describe(Schema<FigureBar>& s) {
    s.field("airplane", &FigureBar::airplane).field("figure", &FigureBar::figure);
    s.field("full", &FigureBar::full).above(0.0f).field("decimals", &FigureBar::decimals).min(0).max(3);
    s.field("label", &FigureBar::label).field("fill", &FigureBar::fill).field("value", &FigureBar::value);
  }

  // Before the first frame: works out the figure and fills the bar and the value.
  void on_activate() override;
  // Every frame: the name follows the language.
  void update() override;

  // The figure as worked out, for tests.
  float shown() const { return figure_; }

 private:
  const char* name_ = nullptr;  // the English name of the figure
  std::string language_;        // of the name shown
  bool named_ = false;
  float figure_ = 0.0f;
};

}  // namespace rc
