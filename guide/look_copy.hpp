#pragma once
// A copy of an object template made of what it looks like: its shapes and its terrain, placed as
// the template places them, without colliders, sounds or behaviour, so the copy earns, plays,
// records and collides with nothing. Parts the template turns with a Rotator turn at the middle
// of their range (a Rotator draws its speed at random; the copy draws nothing, so a menu's
// backdrop leaves the random draws of the game as they were).
#include <string_view>
#include <vector>

#include "platform/engine/engine.hpp"

namespace rc {

class LookCopy {
 public:
  // Makes the copy as a new scene root named `name`; `with_body` also copies the template's
  // Rigidbody (with no collider under it, the body only falls and is pushed).
  GameObject* make(Engine& engine, const Prototype& p, std::string_view name, bool with_body = false);
  GameObject* root() const { return root_.get(); }
  // Every frame: turns the turning parts as their Rotator would.
  void spin();
  // The box round the copy's shapes in its own space, as made (centre and half size).
  vec3 centre() const { return centre_; }
  vec3 half_size() const { return half_; }

 private:
  struct Spinner {
    ObjectRef part;
    vec3 degrees_per_frame;
  };
  void note(const ObjectSpec& made_from, GameObject& made);

  ObjectRef root_;
  std::vector<Spinner> spinners_;
  vec3 lo_{0.0f}, hi_{0.0f};
  vec3 centre_{0.0f}, half_{0.0f};
  bool any_shape_ = false;
};

// The template's root component of this registered type (the airplane's RCToy), or null.
const ComponentSpec* root_component(const Prototype& p, std::string_view type);

// Sets `target`'s fields to the values the template's component sets; the others keep their
// defaults. Reference fields read as missing.
void read_fields(const ComponentSpec& from, Component& target);

}  // namespace rc
