#pragma once
// Replaces every object of a content file that names a template by a copy of that template.
// Each template is expanded once and then copied, so the work is linear in the objects made;
// a file (or template) that would expand past kMaxObjects objects or kMaxObjectDepth levels is
// refused before the copy is made.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/prototype.hpp"

namespace rc {

// Levels of objects inside each other, counting the levels that template copies bring.
inline constexpr int kMaxObjectDepth = 256;
// Objects one file may make, with every template copy in it expanded.
inline constexpr std::size_t kMaxObjects = 100000;

class TemplateExpander {
 public:
  // `lookup` answers a template file as written (or as already expanded), null when missing.
  using Lookup = std::function<const Prototype*(const std::string&)>;
  TemplateExpander(Lookup lookup, std::vector<std::string>& errors);

  // Expands the roots of `p` in place; problems are appended to the errors as
  // "file: /json/path: text". A template's own problems are reported once, under its own file.
  void expand_file(Prototype& p, bool is_scene);

  // A template file whose root the expander may take: its expansion is made from the root itself,
  // not from a copy, and it is looked up before `lookup`.
  void give(const std::string& path, const std::string& source, ObjectSpec root);
  // Expands a given template file through the same once-per-template expansion its users get.
  void expand_template_file(const std::string& path);
  // Hands over a template's expansion once nothing more is expanded (empty when it failed).
  ObjectSpec take_expansion(const std::string& path);

 private:
  struct Walk;
  struct Done {
    enum class State { Expanding, Ok, Failed } state = State::Expanding;
    ObjectSpec expanded;
    std::size_t objects = 0;
    int height = 0;  // levels of objects, the root's included
  };

  const Done* expand_template(const std::string& path);
  // Expands `o`, which sits at level `depth` (1 for a root); answers the height of its
  // expanded tree, or -1 when it was refused.
  int expand(ObjectSpec& o, int depth, Walk& w);
  int merge_template(ObjectSpec& o, int depth, Walk& w);

  struct Given {
    std::string source;
    ObjectSpec root;
  };

  Lookup lookup_;
  std::vector<std::string>& errors_;
  std::map<std::string, Given> given_;
  std::map<std::string, Done> done_;
};

}  // namespace rc
