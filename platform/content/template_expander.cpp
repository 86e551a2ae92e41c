/*
 * Expands object trees depth first, swapping each object that names a template for a merged copy
 * of that template's expansion. Expansions are stored by path, and the first use of a template
 * triggers its own expansion, so files and templates recurse through the same two functions. A
 * running object count and the current depth travel along to enforce the limits. Failure comes
 * back as a height of -1, while the messages collect in the shared error list.
 */
#include "platform/content/template_expander.hpp"

#include <algorithm>

namespace rc {

namespace {

// The override's value replaces the template's for the same field; a field the template leaves
// unset is added.
void override_field(ComponentSpec& c, FieldValue given) {
  // The first field with the same key takes the new value and keeps its position in the list.
  for (FieldValue& f : c.fields) {
    if (f.field == given.field) {
      f.value = std::move(given.value);
      return;
    }
  }
  c.fields.push_back(std::move(given));
}

}  // namespace

// Where the expansion is, as a JSON path kept in pieces: joined only for a message.
struct TemplateExpander::Walk {
  // Held by reference, so the string must outlive the walk.
  const std::string& source;
  std::vector<std::string> path;
  std::size_t objects = 0;
  bool over = false;  // the count went past kMaxObjects: stop copying

  std::string at() const {
    std::string out;
    for (const auto& p : path) out += p;
    return out;
  }
};

TemplateExpander::TemplateExpander(Lookup lookup, std::vector<std::string>& errors)
    : lookup_(std::move(lookup)), errors_(errors) {}

void TemplateExpander::expand_file(Prototype& p, bool is_scene) {
  // One walk serves all roots, so the object limit applies to their sum, not to each root.
  Walk w{p.source, {}, 0, false};
  for (std::size_t i = 0; i < p.roots.size() && !w.over; ++i) {
    w.path = {is_scene ? "/objects/" + std::to_string(i) : std::string("/object")};
    expand(p.roots[i], 1, w);
  }
}

void TemplateExpander::give(const std::string& path, const std::string& source, ObjectSpec root) {
  given_.insert_or_assign(path, Given{source, std::move(root)});
}

void TemplateExpander::expand_template_file(const std::string& path) { expand_template(path); }

// Moves the tree out but leaves the entry marked Ok, so a later use of this template would copy a
// moved-from object.
ObjectSpec TemplateExpander::take_expansion(const std::string& path) {
  const auto it = done_.find(path);
  if (it == done_.end() || it->second.state != Done::State::Ok) return {};
  return std::move(it->second.expanded);
}

const TemplateExpander::Done* TemplateExpander::expand_template(const std::string& path) {
  // An entry still in state Expanding is returned as well; merge_template recognises a cycle by
  // it.
  if (auto it = done_.find(path); it != done_.end()) return &it->second;
  ObjectSpec root;
  const std::string* source = nullptr;
  if (auto given = given_.find(path); given != given_.end()) {
    // Only the root is moved out; the source name stays in the map because the walk below refers
    // to it.
    root = std::move(given->second.root);
    source = &given->second.source;
  } else {
    const Prototype* src = lookup_(path);
    // Nothing is stored for a missing template, so each object naming it reports its own error.
    if (!src || src->roots.empty()) return nullptr;
    root = src->roots[0];
    source = &src->source;
  }
  // The entry must exist before the recursion, or a template that includes itself would recurse
  // without end. Nested expansions add entries meanwhile, which leaves this reference valid
  // because std::map does not move its elements.
  Done& d = done_[path];
  // Depth and count start afresh, so the stored height and object total are relative to the
  // template and hold wherever it is copied.
  Walk w{*source, {"/object"}, 0, false};
  const int height = expand(root, 1, w);
  d.state = height < 0 ? Done::State::Failed : Done::State::Ok;
  d.expanded = std::move(root);
  d.objects = w.objects;
  d.height = height;
  return &d;
}

int TemplateExpander::expand(ObjectSpec& o, int depth, Walk& w) {
  // The object is not counted here, since the template's total already includes its root.
  if (!o.template_path.empty()) return merge_template(o, depth, w);
  if (depth > kMaxObjectDepth) {
    errors_.push_back(w.source + ": " + w.at() + ": objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                      " levels");
    return -1;
  }
  if (++w.objects > kMaxObjects) {
    errors_.push_back(w.source + ": " + w.at() + ": the file makes more than " + std::to_string(kMaxObjects) +
                      " objects");
    w.over = true;
    return -1;
  }
  int height = 1;
  bool ok = true;
  for (std::size_t i = 0; i < o.children.size() && !w.over; ++i) {
    w.path.push_back("/children/" + std::to_string(i));
    const int h = expand(o.children[i], depth + 1, w);
    w.path.pop_back();
    ok = ok && h >= 0;
    // A refused child answers -1 and so contributes 0, leaving the height unchanged; the failure
    // is carried by ok.
    height = std::max(height, h + 1);
  }
  return ok && !w.over ? height : -1;
}

int TemplateExpander::merge_template(ObjectSpec& o, int depth, Walk& w) {
  const std::string tpath = o.template_path;
  o.template_path.clear();
  const Done* t = expand_template(tpath);
  if (!t) {
    errors_.push_back(w.source + ": " + w.at() + "/template: no template \"" + tpath + "\"");
    return -1;
  }
  if (t->state == Done::State::Expanding) {
    errors_.push_back(w.source + ": " + w.at() + ": template \"" + tpath + "\" includes itself");
    return -1;
  }
  // Its own file has told what is wrong with it.
  if (t->state == Done::State::Failed) return -1;
  // The copy's root sits at this depth, so it is counted once: at depth 3 a template of height 254
  // reaches level 256 and fits, while height 255 is refused.
  if (depth - 1 + t->height > kMaxObjectDepth) {
    errors_.push_back(w.source + ": " + w.at() + ": template \"" + tpath + "\" nests objects deeper than " +
                      std::to_string(kMaxObjectDepth) + " levels here");
    return -1;
  }
  if (w.objects + t->objects > kMaxObjects) {
    errors_.push_back(w.source + ": " + w.at() + ": template \"" + tpath + "\" makes the file more than " +
                      std::to_string(kMaxObjects) + " objects");
    w.over = true;
    return -1;
  }
  w.objects += t->objects;

  ObjectSpec merged = t->expanded;
  // The bits tell a value the file wrote from a default, so an override can also set a value equal
  // to the default.
  if (o.given & ObjectSpec::GivenName) merged.name = o.name;
  if (o.given & ObjectSpec::GivenTag) merged.tag = o.tag;
  if (o.given & ObjectSpec::GivenActive) merged.active = o.active;
  if (o.given & ObjectSpec::GivenStatic) merged.is_static = o.is_static;
  if (o.given & ObjectSpec::GivenPosition) merged.position = o.position;
  if (o.given & ObjectSpec::GivenRotation) merged.euler = o.euler;
  if (o.given & ObjectSpec::GivenScale) merged.scale = o.scale;
  // A component of a type the template has overrides that one's fields; others are added.
  std::vector<bool> overridden(merged.components.size(), false);
  // Each template component is overridden at most once, in order. With two of a type in the
  // template and three given, the first two pair up and the third is appended. Appended ones are
  // never matched, as the flags cover only the template's own.
  for (auto& c : o.components) {
    bool merged_in = false;
    for (std::size_t i = 0; i < overridden.size() && !merged_in; ++i) {
      if (overridden[i] || merged.components[i].type != c.type) continue;
      for (FieldValue& given : c.fields) override_field(merged.components[i], std::move(given));
      overridden[i] = merged_in = true;
    }
    if (!merged_in) merged.components.push_back(std::move(c));
  }
  // The children given here are this file's own, not yet expanded; the template's already are.
  int height = t->height;
  bool ok = true;
  for (std::size_t i = 0; i < o.children.size() && !w.over; ++i) {
    w.path.push_back("/children/" + std::to_string(i));
    const int h = expand(o.children[i], depth + 1, w);
    w.path.pop_back();
    ok = ok && h >= 0;
    height = std::max(height, h + 1);
    merged.children.push_back(std::move(o.children[i]));
  }
  // The override bits are spent once merged.
  merged.given = 0;
  merged.template_copy = true;
  // Replaces the object only now, because its components and children were still being moved from
  // above.
  o = std::move(merged);
  return ok && !w.over ? height : -1;
}

}  // namespace rc
