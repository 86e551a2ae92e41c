/*
 * Records the current flight while replaying the stored best one beside it. on_activate() loads
 * the best track, fixed_update() appends one pose per physics step, and update() handles the rings
 * and places the ghost. The number of recorded poses doubles as the flight's clock: it picks the
 * ghost's pose and times the rings. When the last ring is reached, note_rings() calls
 * keep_if_best(), which sets kept_ and so ends both recording and replay.
 */
#include "guide/flight_ghost.hpp"

#include <cmath>
#include <cstdio>

#include "core/check_point_detection.hpp"
#include "core/game_manager.hpp"
#include "flight/player_settings.hpp"
#include "flight/rc_toy.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/render/primitive.hpp"
#include "platform/system/file_shelf.hpp"
#include "platform/ui/text.hpp"

namespace rc {

namespace {
// Room for the longest countdown a layout gives, so recording a flight allocates nothing.
constexpr float kLongestFlightSeconds = 300.0f;
}  // namespace

void FlightGhost::describe(Schema<FlightGhost>& s) {
  s.field("delta", &FlightGhost::delta)
      .field("color", &FlightGhost::color)
      .field("aheadColor", &FlightGhost::aheadColor)
      .field("behindColor", &FlightGhost::behindColor)
      .field("showSeconds", &FlightGhost::showSeconds)
      .min(0.0);
}

// The figure is hidden before the mission check, so free flight hides it too. Without a preference
// store the ghost is shown.
void FlightGhost::on_activate() {
  if (delta) delta->set_active(false);
  mission_ = GameManager::instance ? GameManager::instance->currentMission : 0;
  if (mission_ < 1) return;  // free flight has no course to race
  PrefStore* prefs = engine().find_service<PrefStore>();
  show_ = !prefs || PlayerSettings::load(*prefs, nullptr).ghost();
  flight_.mission = mission_;
  // At a physics step of 0.02 s this makes room for 15000 poses. The capacity is also the
  // recording's limit, as fixed_update() and note_rings() stop appending once their vector is
  // full.
  flight_.poses.reserve(std::size_t(kLongestFlightSeconds / engine().fixed_delta_time()));
  flight_.rings.reserve(64);
  const FileShelf* shelf = engine().find_service<FileShelf>();
  std::string bytes, why;
  if (!shelf || !shelf->read(ghost_file_name(mission_), bytes)) return;
  // have_best_ is still false here, so whatever was decoded into best_ is ignored after an error.
  // An empty reason means the data decoded but belongs to another mission.
  if (!decode_ghost(bytes, best_, why) || best_.mission != mission_) {
    engine().log().error("The ghost of mission " + std::to_string(mission_) +
                         " is left unused: " + (why.empty() ? "it is another mission's" : why));
    return;
  }
  have_best_ = true;
}

// Copies each visible Primitive below the airplane into an object of its own. Offsets and turns
// are stored with the airplane's rotation undone, so place_parts() can apply any recorded pose to
// them, whatever way the airplane faced when the copy was made.
void FlightGhost::build_parts(GameObject& airplane) {
  const Transform& root = airplane.transform();
  const quat back = glm::inverse(root.rotation());
  const auto walk = [&](auto& self, GameObject& o, vec3 scale) -> void {
    scale *= o.transform().local_scale;
    if (o.active_in_hierarchy())
      for (const auto& c : o.components()) {
        const auto* look = dynamic_cast<const Primitive*>(c.get());
        // Fully transparent shapes are left out, since recolouring would make them visible.
        if (!look || look->color.a <= 0.0f) continue;
        GameObject& part = engine().create_object("GhostPart");
        Primitive& p = part.add_component<Primitive>();
        p.shape = look->shape;
        p.size = look->size * scale;
        p.segments = look->segments;
        p.color = color;
        parts_.push_back({&part, back * (o.transform().position() - root.position()), back * o.transform().rotation()});
      }
    for (const auto& child : o.children()) self(self, *child, scale);
  };
  walk(walk, airplane, vec3(1.0f) / airplane.transform().local_scale);
}

// Turns each offset by the pose's rotation before adding the position, so the parts stay together
// as one rigid airplane.
void FlightGhost::place_parts(const GhostPose& pose) {
  for (const Part& part : parts_)
    if (GameObject* o = part.object.get()) {
      o->transform().set_position(pose.position + pose.rotation * part.offset);
      o->transform().set_rotation(pose.rotation * part.turn);
    }
}

void FlightGhost::fixed_update() {
  // Nothing is recorded until the airplane exists, so pose 0 belongs to the first step with an
  // airplane in place.
  if (mission_ < 1 || kept_ || !RCToy::instance) return;
  const Transform& t = RCToy::instance->object().transform();
  if (flight_.poses.size() < flight_.poses.capacity()) flight_.poses.push_back({t.position(), t.rotation()});
}

void FlightGhost::update() {
  if (mission_ < 1 || kept_) return;
  note_rings();
  if (delta && figure_until_ >= 0.0 && engine().time() >= figure_until_) {
    delta->set_active(false);
    figure_until_ = -1.0;
  }
  if (!have_best_ || !show_ || flight_.poses.empty() || !RCToy::instance) return;
  // If the airplane has no visible shape yet, parts_ stays empty and the copy is tried again next
  // frame.
  if (parts_.empty()) build_parts(RCToy::instance->object());
  // After n steps the airplane stands where the best flight stood at the start of its step n.
  const std::size_t step = flight_.poses.size();
  // A best flight of 500 poses disappears once the current one has recorded 500. The parts are
  // switched only when this state changes, not every frame.
  const bool flying = step < best_.poses.size();
  if (flying != ghost_shown_) {
    ghost_shown_ = flying;
    for (const Part& part : parts_)
      if (GameObject* o = part.object.get()) o->set_active(flying);
  }
  if (flying) place_parts(best_.poses[step]);
}

// Compares the rings reached with those already noted: with 10 in total and 7 to go, 3 are
// reached. The loop catches up when several rings fall between two frames, giving them the same
// time.
void FlightGhost::note_rings() {
  if (!detector_ && RCToy::instance) detector_ = RCToy::instance->object().get_component<CheckPointDetection>();
  const CheckPointDetection* cpd = detector_.get();
  if (!cpd) return;
  const int reached = cpd->totalcp - cpd->cptogo;
  while (int(rings_seen_) < reached) {
    const float at = flight_.seconds(engine().fixed_delta_time());
    if (flight_.rings.size() < flight_.rings.capacity()) flight_.rings.push_back(at);
    // Behind the best flight is a positive figure, ahead a negative one, as lap times read.
    if (have_best_ && show_ && delta && rings_seen_ < best_.rings.size()) {
      // Reaching a ring at 12.3 s against a best of 13.5 s gives "-1.2 s" in aheadColor.
      // Differences below 0.05 s print without a sign, avoiding "+0.0" or "-0.0".
      const float d = at - best_.rings[rings_seen_];
      char line[32];
      if (std::abs(d) < 0.05f)
        std::snprintf(line, sizeof line, "0.0 s");
      else
        std::snprintf(line, sizeof line, "%+.1f s", double(d));
      if (Text* t = delta->get_component_in_children<Text>()) {
        t->text.assign(line);  // in place: a ring's figure allocates nothing
        t->color = d <= 0.0f ? aheadColor : behindColor;
      }
      delta->set_active(true);
      figure_until_ = engine().time() + showSeconds;
    }
    ++rings_seen_;
  }
  // The check on totalcp keeps a course with no rings from counting as completed.
  if (cpd->totalcp > 0 && cpd->cptogo <= 0) keep_if_best();
}

// kept_ is set first, so this runs once per flight and a failed write is logged but not repeated.
// A tie leaves the stored ghost in place.
void FlightGhost::keep_if_best() {
  kept_ = true;
  const float step = engine().fixed_delta_time();
  if (have_best_ && best_.seconds(step) <= flight_.seconds(step)) return;
  FileShelf* shelf = engine().find_service<FileShelf>();
  std::string why;
  if (shelf && !shelf->write(ghost_file_name(mission_), encode_ghost(flight_), why))
    engine().log().error("The ghost of mission " + std::to_string(mission_) + ": " + why);
}

}  // namespace rc
