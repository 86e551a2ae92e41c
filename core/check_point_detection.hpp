#pragma once
// On the airplane: counts the course's checkpoints, reacts when the airplane flies into one,
// reports progress through the game alert, punishes one flown out of order with a pause, and
// ends the mission with the scene "Completed" after the last one, advancing the stored mission
// number when a next layout exists.
#include <initializer_list>

#include "platform/engine/engine.hpp"
#include "platform/system/text_pieces.hpp"

namespace rc {

class CheckPointDetection final : public Component {
 public:
  int cptogo = 0;
  int totalcp = 0;
  float delayAfterWrongCp = 3.0f;
  bool canDetect = true;

  static void describe(Schema<CheckPointDetection>& s);

  // Before the first frame: counts the checkpoints (the course must not have hidden them yet).
  void on_activate() override;
  // After a physics step: the airplane started to overlap a trigger (or a trigger overlaps it).
  void on_trigger_enter(GameObject& other) override;

  Routine ReEnableCpd();

 private:
  void reached(GameObject& checkpoint);
  void wrong();
  void show_alert(std::initializer_list<TextPiece> pieces);
  void create(const char* resource);
};

}  // namespace rc
