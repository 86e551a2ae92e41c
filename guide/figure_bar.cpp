/*
 * Works out one flight figure from an airplane's resource without spawning the airplane.
 * on_activate() reads the content into temporary components, computes the figure, and sets the bar
 * and value once. After that update() touches only the label, when the language changes. A failed
 * lookup leaves name_ null, which keeps update() idle.
 */
#include "guide/figure_bar.hpp"

#include <algorithm>
#include <cstdio>

#include "flight/flight_figures.hpp"
#include "flight/rc_toy.hpp"
#include "guide/look_copy.hpp"
#include "localization/extra_words.hpp"
#include "localization/game_language.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace rc {

namespace {

// Ties the figure's key in the content to its English name, its unit and the FlightFigures member
// that holds it.
struct Kind {
  const char* figure;
  const char* name;
  const char* unit;
  float FlightFigures::*member;
};

constexpr Kind kKinds[] = {
    {"topSpeed", "Top speed", " m/s", &FlightFigures::top_speed},
    {"climb", "Climb", " m/s", &FlightFigures::climb},
    {"turnRate", "Turn rate", " °/s", &FlightFigures::turn_rate},
};

}  // namespace

void FigureBar::on_activate() {
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds)
    if (figure == k.figure) kind = &k;
  const Prototype* p = engine().resources().find("Airplanes/" + airplane);
  const ComponentSpec* toy = p ? root_component(*p, "RCToy") : nullptr;
  if (!kind || !toy) {
    engine().log().error("FigureBar: no figure \"" + figure + "\" of an airplane \"Airplanes/" + airplane +
                         "\" with an RCToy (figures: topSpeed, climb, turnRate)");
    return;
  }
  name_ = kind->name;
  // The model and the body as the airplane's content sets them, made only to be read.
  RCToy model;
  read_fields(*toy, model);
  // Without a Rigidbody in the content, the default drag is used.
  Rigidbody body;
  if (const ComponentSpec* b = root_component(*p, "Rigidbody")) read_fields(*b, body);
  figure_ = flight_figures(model, body.drag).*(kind->member);

  // A figure of 15 with full at 20 puts the right anchor at 0.75; anything above full stops at 1.
  if (GameObject* f = fill.get())
    if (RectTransform* rt = f->get_component<RectTransform>()) rt->anchorMax.x = std::clamp(figure_ / full, 0.0f, 1.0f);
  if (GameObject* v = value.get())
    if (Text* t = v->get_component<Text>()) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.*f", decimals, double(figure_));
      t->set_text(buf + std::string(kind->unit));
    }
  update();
}

void FigureBar::update() {
  if (!name_) return;
  // Static, so the reference below can bind to it without building a string each frame.
  static const std::string english = "en";
  const GameLanguage* lang = GameLanguage::gl.get();
  const std::string& language = lang ? lang->currentLanguage : english;
  // named_ forces the first write, even if the language were to equal the initially empty
  // language_.
  if (named_ && language == language_) return;
  language_ = language;
  named_ = true;
  if (GameObject* l = label.get())
    if (Text* t = l->get_component<Text>()) t->set_text(ExtraWords::say(name_));
}

}  // namespace rc
