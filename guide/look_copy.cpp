/*
 * Builds a stripped copy of a template and keeps what is needed to turn and frame it. make filters
 * the object tree down to visible components, instantiates the result, then walks the original
 * template and the new objects side by side. That walk collects the turning parts, which spin
 * moves later, and grows one box round all shapes. Two free helpers read a template's root
 * component and apply its fields to a live component.
 */
#include "guide/look_copy.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/primitive.hpp"

namespace rc {

namespace {

bool looks(std::string_view type) { return type == "Primitive" || type == "Terrain"; }

// Only what is seen (and, for a flown copy, its body) goes into the copy.
ObjectSpec look_of(const ObjectSpec& in, bool with_body) {
  ObjectSpec out;
  out.name = in.name;
  out.tag = in.tag;
  out.active = in.active;
  out.is_static = in.is_static;
  out.position = in.position;
  out.euler = in.euler;
  out.scale = in.scale;
  for (const ComponentSpec& c : in.components)
    if (looks(c.type->name) || (with_body && c.type->name == "Rigidbody")) out.components.push_back(c);
  // Children are copied even when nothing on them is visible: they still place what lies below
  // them, and note pairs template and copy by child index.
  for (const ObjectSpec& ch : in.children) out.children.push_back(look_of(ch, with_body));
  return out;
}

// The fallback serves both for a field that is not set and for one that holds something other than
// a float.
float number(const ComponentSpec& c, std::string_view field, float fallback) {
  const FieldValue* v = c.find(field);
  const float* f = v ? std::get_if<float>(&v->value) : nullptr;
  return f ? *f : fallback;
}

bool flag(const ComponentSpec& c, std::string_view field) {
  const FieldValue* v = c.find(field);
  const bool* b = v ? std::get_if<bool>(&v->value) : nullptr;
  return b && *b;
}

// Setting a field takes a resolver even for plain values; this one finds nothing, so no reference
// leads into a scene.
class NoReferences final : public RefResolver {
 public:
  GameObject* object(const std::string&) const override { return nullptr; }
  const Prototype* prototype(const std::string&) const override { return nullptr; }
};

}  // namespace

GameObject* LookCopy::make(Engine& engine, const Prototype& p, std::string_view name, bool with_body) {
  Prototype look;
  look.source = p.source;
  look.path = p.path;
  for (const ObjectSpec& r : p.roots) look.roots.push_back(look_of(r, with_body));
  if (look.roots.empty()) return nullptr;
  look.roots.front().name = std::string(name);
  GameObject* made = engine.instantiate(look);
  // Set before note runs, which measures every shape relative to this root.
  root_ = made;
  // Spinners and box start afresh, so the same LookCopy can make another copy; the earlier object
  // is not destroyed here.
  spinners_.clear();
  any_shape_ = false;
  if (!made) return nullptr;
  // Walks the unfiltered template, because the Rotators were left out of the copy. Only the first
  // root is walked.
  note(p.roots.front(), *made);
  centre_ = any_shape_ ? (lo_ + hi_) * 0.5f : vec3(0.0f);
  half_ = any_shape_ ? (hi_ - lo_) * 0.5f : vec3(0.0f);
  return made;
}

void LookCopy::note(const ObjectSpec& made_from, GameObject& made) {
  for (const ComponentSpec& c : made_from.components) {
    if (c.type->name != "Rotator") continue;
    // Rotator's defaults: a range of 0 to 20 degrees per frame.
    const float speed = (number(c, "minVal", 0.0f) + number(c, "maxVal", 20.0f)) * 0.5f;
    // With the defaults the middle speed is (0 + 20) / 2 = 10 degrees per frame, given to each
    // axis whose flag is set and 0 to the others.
    spinners_.push_back({&made, vec3(flag(c, "rotateX") ? speed : 0.0f, flag(c, "rotateY") ? speed : 0.0f,
                                     flag(c, "rotateZ") ? speed : 0.0f)});
  }
  if (const Primitive* shape = made.get_component<Primitive>()) {
    // The box round the shape's own box, turned as it is in the copy.
    const Transform& root = root_.get()->transform();
    const vec3 at = root.point_to_local(made.transform().position());
    // The shape's rotation as seen from the root, so the root's own rotation does not affect the
    // box.
    const glm::mat3 turn = glm::mat3_cast(glm::inverse(root.rotation()) * made.transform().rotation());
    const vec3 half = shape->size * made.transform().lossy_scale() * 0.5f;
    // Half extents of the upright box that holds the turned one: each axis sums the absolute
    // shares of all three sides. Half sizes (1, 2, 0.5) turned 90 degrees about z reach (2, 1,
    // 0.5). glm stores columns first, so turn[j][i] is row i of column j.
    vec3 reach(0.0f);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) reach[i] += std::abs(turn[j][i]) * half[j];
    // The first shape sets the box outright; merging it with the initial zeros would always pull
    // the root's origin in.
    lo_ = any_shape_ ? glm::min(lo_, at - reach) : at - reach;
    hi_ = any_shape_ ? glm::max(hi_, at + reach) : at + reach;
    any_shape_ = true;
  }
  // The copy's children are the template's, in the same order.
  const auto& kids = made.children();
  for (std::size_t i = 0; i < made_from.children.size() && i < kids.size(); ++i) note(made_from.children[i], *kids[i]);
}

void LookCopy::spin() {
  // A part that no longer exists is skipped. The step is per call, not per second, so call this
  // once a frame.
  for (const Spinner& s : spinners_)
    if (GameObject* part = s.part.get()) part->transform().rotate_self(s.degrees_per_frame);
}

// The result points into the prototype, so it must not outlive it.
const ComponentSpec* root_component(const Prototype& p, std::string_view type) {
  if (p.roots.empty()) return nullptr;
  for (const ComponentSpec& c : p.roots.front().components)
    if (c.type->name == type) return &c;
  return nullptr;
}

void read_fields(const ComponentSpec& from, Component& target) {
  const NoReferences none;
  for (const FieldValue& f : from.fields) f.field->set(target, f.value, none);
}

}  // namespace rc
