// Sections, in order:
//   checking one file            Checker: kinds, numbers, calls, components, objects; decoding
//                                each checked field (field_decoder.hpp)
//   references                   find_spec, check_refs, check_template_refs
//   reading files                read_file, collect_json_files
//   one file's text              parse_prototype
//   linking the files            link: templates expanded once, cross-checked, handed over
//   the whole folder             load_content
#include "platform/content/content_loader.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

#include "platform/content/content_files.hpp"
#include "platform/content/content_json.hpp"
#include "platform/content/field_decoder.hpp"
#include "platform/content/json_path.hpp"
#include "platform/content/template_expander.hpp"

namespace rc {

using nlohmann::json;

namespace {

// Checks one file's JSON and fills the specs in the same pass. A fault goes into errors and the
// check moves on to the next member where it can, so one load reports many faults; parse_file
// drops the result if errors grew. The Step objects keep `at` in line with the descent, so a Step
// has to stay in scope while its member is checked.
struct Checker {
  const ComponentRegistry& registry;
  std::string source;
  std::vector<std::string>& errors;
  // References checked once the whole file is parsed.
  struct PendingRef {
    std::string json_path;
    std::string target;
  };
  // json_path is the place of the call itself; check_refs adds /target or /component to it,
  // depending on what does not hold.
  struct PendingCall {
    std::string json_path;
    std::string target;
    std::string component;
  };
  std::vector<PendingRef> refs;
  std::vector<PendingCall> calls;
  // Where the check is; a message names it.
  JsonPath at;

  void fail(const std::string& where, const std::string& what) {
    errors.push_back(source + ": " + where + ": " + what);
  }
  void fail(const std::string& what) { fail(at.str(), what); }
  // At the member `key` of where the check is.
  void fail_at(std::string_view key, const std::string& what) {
    JsonPath::Step step(at, key);
    fail(what);
  }

  static bool numbers(const json& v, std::size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    return std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); });
  }

  // A number a float holds without turning it into infinity.
  static bool fits_float(const json& v) {
    // Whole numbers pass without a test: the largest 64-bit one is about 1.8e19, far below a
    // float's limit of about 3.4e38.
    return !v.is_number_float() || std::abs(v.get<double>()) <= std::numeric_limits<float>::max();
  }

  static bool fits_int(const json& v) {
    // The parser stores whole numbers without a minus sign as unsigned. They are compared as such
    // because the signed read below would wrap: 18446744073709551615 would turn into -1 and pass.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max());
    const auto n = v.get<std::int64_t>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
  }

  // The numbers of a field's value that its type or its declared range cannot take.
  void check_numbers(const FieldInfo& f, const json& v, const std::string& type) {
    const auto check = [&](const json& n) {
      // The type's limit comes before the declared range, and a number that breaks it gets that
      // one message.
      if (f.kind == FieldKind::Int && !fits_int(n))
        return fail("field \"" + f.name + "\" of " + type + " must be a whole number from " +
                    std::to_string(std::numeric_limits<int>::min()) + " to " +
                    std::to_string(std::numeric_limits<int>::max()));
      if (f.kind != FieldKind::Int && !fits_float(n))
        return fail("field \"" + f.name + "\" of " + type + " is too large a number");
      if (!f.range.contains(n.get<double>()))
        fail("field \"" + f.name + "\" of " + type + " must be " + f.range.describe());
    };
    switch (f.kind) {
      case FieldKind::Int:
      case FieldKind::Float:
        return check(v);
      case FieldKind::Vec2:
      case FieldKind::Vec3:
      case FieldKind::Vec4:
      case FieldKind::FloatList:
        for (std::size_t i = 0; i < v.size(); ++i) {
          JsonPath::Step step(at, i);
          check(v[i]);
        }
        return;
      default:
        return;
    }
  }

  // False means the value has the wrong shape, and parse_component then writes the general
  // message. True does not mean faultless: a Call reports its own, more exact faults and still
  // returns true, so that no second message follows. Object and Call also note what they refer to,
  // for check_refs.
  bool check_kind(FieldKind k, const json& v) {
    switch (k) {
      case FieldKind::Bool:
        return v.is_boolean();
      case FieldKind::Int:
        return v.is_number_integer();
      case FieldKind::Float:
        return v.is_number();
      case FieldKind::String:
        return v.is_string();
      case FieldKind::Vec2:
        return numbers(v, 2);
      case FieldKind::Vec3:
        return numbers(v, 3);
      case FieldKind::Vec4:
        return numbers(v, 4);
      case FieldKind::StringList:
        return v.is_array() && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_string(); });
      case FieldKind::FloatList:
        return v.is_array() && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); });
      case FieldKind::Object:
        // Null is a valid value and stands for no object, so nothing is noted for check_refs.
        if (v.is_null()) return true;
        if (!v.is_object() || v.size() != 1 || !v.contains("ref") || !v["ref"].is_string()) return false;
        // The target cannot be looked up yet: it may stand further down in the file, in a part not
        // parsed so far.
        refs.push_back({at.str(), v["ref"].get<std::string>()});
        return true;
      case FieldKind::Template:
        // Whether the template exists is left to check_template_refs, which finds the path again
        // in the decoded field.
        if (!v.is_object() || v.size() != 1 || !v.contains("template") || !v["template"].is_string()) return false;
        return true;
      case FieldKind::Call: {
        if (!v.is_object()) return false;
        for (const auto& [key, val] : v.items()) {
          if (key != "target" && key != "component" && key != "operation" && key != "argument") {
            fail_at(key, "unknown member of a call");
            return true;
          }
        }
        if (!v.contains("target") || !v["target"].is_string() || !v.contains("component") ||
            !v["component"].is_string() || !v.contains("operation") || !v["operation"].is_string())
          return false;
        // The component is looked up before the operation, since the operation's name is searched
        // among those of that one type.
        const TypeInfo* t = registry.find(v["component"].get<std::string>());
        if (!t) {
          fail_at("component", "unknown component \"" + v["component"].get<std::string>() + "\"");
          return true;
        }
        const OperationInfo* op = t->operation(v["operation"].get<std::string>());
        if (!op) {
          fail_at("operation", t->name + " has no operation \"" + v["operation"].get<std::string>() + "\"");
          return true;
        }
        // A missing argument and a written null are treated alike, and both fit ArgKind::None
        // alone.
        const json arg = v.contains("argument") ? v["argument"] : json();
        // A Float argument may be written as a whole number, but an Int argument not as 1.0, which
        // the parser keeps as a floating-point number.
        const bool arg_ok = (op->arg == ArgKind::None && arg.is_null()) ||
                            (op->arg == ArgKind::Bool && arg.is_boolean()) ||
                            (op->arg == ArgKind::String && arg.is_string()) ||
                            (op->arg == ArgKind::Int && arg.is_number_integer() && fits_int(arg)) ||
                            (op->arg == ArgKind::Float && arg.is_number() && fits_float(arg));
        if (!arg_ok) fail_at("argument", "wrong argument for " + t->name + "." + op->name);
        calls.push_back({at.str(), v["target"].get<std::string>(), t->name});
        return true;
      }
    }
    return false;
  }

  // out.type stays null when the component has no usable type, and parse_object uses that to
  // remove the entry. The spec keeps pointers to the registry's TypeInfo and FieldInfo, so the
  // registry has to outlive the specs.
  void parse_component(json& j, ComponentSpec& out) {
    if (!j.is_object()) return fail("a component must be a JSON object");
    if (!j.contains("type") || !j["type"].is_string()) return fail_at("type", "missing component type");
    const std::string type = j["type"].get<std::string>();
    const TypeInfo* info = registry.find(type);
    if (!info) return fail_at("type", "unknown component \"" + type + "\"");
    out.type = info;
    // The json type sorts its members by key, so fields are checked and stored in alphabetical
    // order, not in the order they have in the file.
    for (const auto& [key, val] : j.items()) {
      if (key == "type") continue;
      JsonPath::Step step(at, key);
      const FieldInfo* f = info->field(key);
      if (!f) {
        fail("unknown field \"" + key + "\" of " + type);
        continue;
      }
      // A value with a fault is not decoded: the file is refused anyway.
      const std::size_t errors_before = errors.size();
      // The kind is checked first because check_numbers and decode_field both count on a value of
      // the right shape.
      if (!check_kind(f->kind, val)) {
        fail("field \"" + key + "\" of " + type + " must be " + field_kind_name(f->kind));
        continue;
      }
      check_numbers(*f, val, type);
      // The comparison with the earlier count is needed on top of check_kind's result: a number
      // out of range or a call with an unknown operation has added an error although the kind was
      // accepted.
      if (errors.size() == errors_before) out.fields.push_back({f, decode_field(f->kind, val, registry)});
    }
  }

  // `depth` is the object's level, 1 for a root.
  void parse_object(json& j, ObjectSpec& out, int depth) {
    if (!j.is_object()) return fail("an object must be a JSON object");
    // Tested before the members are visited, so the recursion through children ends here however
    // deep the JSON goes.
    if (depth > kMaxObjectDepth)
      return fail("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    // Besides the value, given records that the file states a member at all, which the value
    // cannot show, as a stated value may equal the default. A wrong kind can still set the bit;
    // that has no effect, since the error makes parse_file drop the whole file.
    for (const auto& [key, val] : j.items()) {
      JsonPath::Step step(at, key);
      if (key == "name") {
        if (!val.is_string())
          fail("name must be a string");
        else
          out.name = val.get<std::string>();
        out.given |= ObjectSpec::GivenName;
      } else if (key == "template") {
        if (!val.is_string())
          fail("template must be a resource path");
        else
          out.template_path = val.get<std::string>();
      } else if (key == "tag") {
        if (!val.is_string())
          fail("tag must be a string");
        else
          out.tag = val.get<std::string>();
        out.given |= ObjectSpec::GivenTag;
      } else if (key == "active") {
        if (!val.is_boolean())
          fail("active must be a boolean");
        else
          out.active = val.get<bool>();
        out.given |= ObjectSpec::GivenActive;
      } else if (key == "static") {
        if (!val.is_boolean())
          fail("static must be a boolean");
        else
          out.is_static = val.get<bool>();
        out.given |= ObjectSpec::GivenStatic;
      } else if (key == "position" || key == "rotation" || key == "scale") {
        if (!numbers(val, 3)) {
          fail(key + " must be an array of 3 numbers");
          continue;
        }
        // Has to come before the reads as float below: 1e39 is a fine double, but converting it to
        // a float it does not fit is undefined behaviour.
        if (!std::all_of(val.begin(), val.end(), fits_float)) {
          fail(key + " holds too large a number");
          continue;
        }
        const vec3 v(val[0].get<float>(), val[1].get<float>(), val[2].get<float>());
        (key == "position" ? out.position : key == "rotation" ? out.euler : out.scale) = v;
        out.given |= key == "position"   ? ObjectSpec::GivenPosition
                     : key == "rotation" ? ObjectSpec::GivenRotation
                                         : ObjectSpec::GivenScale;
      } else if (key == "components") {
        if (!val.is_array()) {
          fail("components must be an array");
          continue;
        }
        // The list gets its full size first so that entry i matches element i of the JSON. Entries
        // that got no type are taken out after the loop, not during it, which would shift the
        // rest.
        out.components.resize(val.size());
        for (std::size_t i = 0; i < val.size(); ++i) {
          JsonPath::Step item(at, i);
          parse_component(val[i], out.components[i]);
        }
        std::erase_if(out.components, [](const ComponentSpec& c) { return c.type == nullptr; });
      } else if (key == "children") {
        if (!val.is_array()) {
          fail("children must be an array");
          continue;
        }
        // Sized once up front, so the references handed down the recursion are not invalidated by
        // a growing vector.
        out.children.resize(val.size());
        for (std::size_t i = 0; i < val.size(); ++i) {
          JsonPath::Step item(at, i);
          parse_object(val[i], out.children[i], depth + 1);
        }
      } else {
        fail("unknown member \"" + key + "\" of an object");
      }
    }
    // Looks at the JSON and not at out.name, so a name of the wrong kind is reported once, as
    // that. An object with a template may leave its name out.
    if (!j.contains("name") && !j.contains("template")) fail("an object needs a name");
  }
};

// Finds an object by one of two forms of reference. A plain name is searched through the whole
// tree, parents before children and one root's subtree before the next root, and the first match
// wins. A name with a slash is a path from the roots: "Menu/Start" needs a root Menu with a direct
// child Start, while "Start" finds that object at whatever depth. The result points into roots and
// lasts as long as they stay unchanged.
const ObjectSpec* find_spec(const std::vector<ObjectSpec>& roots, const std::string& path) {
  // A std::function, because the lambda has to call itself by name.
  std::function<const ObjectSpec*(const ObjectSpec&)> by_name = [&](const ObjectSpec& o) -> const ObjectSpec* {
    if (o.name == path) return &o;
    for (const auto& c : o.children)
      if (const ObjectSpec* f = by_name(c)) return f;
    return nullptr;
  };
  if (path.find('/') == std::string::npos) {
    for (const auto& r : roots)
      if (const ObjectSpec* f = by_name(r)) return f;
    return nullptr;
  }
  const std::vector<ObjectSpec>* level = &roots;
  const ObjectSpec* cur = nullptr;
  std::stringstream ss(path);
  std::string part;
  while (std::getline(ss, part, '/')) {
    cur = nullptr;
    for (const auto& o : *level)
      if (o.name == part) {
        // The first object of that name is taken and the search does not come back to a later one.
        // With two roots named A where the second alone has a child B, "A/B" finds nothing.
        cur = &o;
        break;
      }
    if (!cur) return nullptr;
    level = &cur->children;
  }
  return cur;
}

}  // namespace

namespace {

// One file between parsing and linking. A null proto means the file was refused and its faults are
// in errors. refs and calls wait here because they are checked against the tree after its
// templates are expanded.
struct ParsedFile {
  std::unique_ptr<Prototype> proto;
  std::vector<Checker::PendingRef> refs;
  std::vector<Checker::PendingCall> calls;
  bool is_scene = false;
};

// Turns one file's text into a Prototype that is checked on its own, with nothing looked up in
// other files. source is the name used in messages, path the one by which scenes and templates are
// known.
ParsedFile parse_file(const std::string& text, const std::string& source, const std::string& path, bool is_scene,
                      const ComponentRegistry& registry, std::vector<std::string>& errors) {
  ParsedFile out;
  out.is_scene = is_scene;
  // errors is shared by all files of a load, so the growth since this point, not emptiness, shows
  // whether this file has faults.
  const std::size_t before = errors.size();
  std::string syntax;
  std::optional<json> read = read_content_json(text, source, syntax);
  if (!read) {
    errors.push_back(syntax);
    return out;
  }
  json& j = *read;
  Checker ck{registry, source, errors, {}, {}, {}};
  auto p = std::make_unique<Prototype>();
  p->source = source;
  p->path = path;
  if (!j.is_object()) {
    ck.fail("", "the file must hold a JSON object");
    return out;
  }
  const char* root_key = is_scene ? "objects" : "object";
  // Unknown members do not end the check, so faults among the objects are reported in the same
  // load.
  for (const auto& [key, val] : j.items())
    if (key != root_key) ck.fail("/" + key, std::string("unknown member; expected \"") + root_key + "\"");
  if (!j.contains(root_key)) {
    ck.fail("", std::string("missing \"") + root_key + "\"");
    return out;
  }
  // From here on ck.fail names a place below the root key; the messages above give their path by
  // hand.
  JsonPath::Step root(ck.at, root_key);
  json& roots = j[root_key];
  if (is_scene) {
    if (!roots.is_array()) {
      ck.fail("must be an array");
      return out;
    }
    // The specs are filled in place, so their number is fixed before the loop.
    p->roots.resize(roots.size());
    for (std::size_t i = 0; i < roots.size(); ++i) {
      JsonPath::Step item(ck.at, i);
      ck.parse_object(roots[i], p->roots[i], 1);
    }
  } else {
    // A template file has exactly one root, and link counts on that when it takes roots.at(0).
    p->roots.resize(1);
    ck.parse_object(roots, p->roots[0], 1);
  }
  // Parsing went on after a fault to collect more of them, so the specs may have gaps. They are
  // dropped here, and later steps see complete files alone.
  if (errors.size() != before) return out;
  out.proto = std::move(p);
  out.refs = std::move(ck.refs);
  out.calls = std::move(ck.calls);
  return out;
}

// Needs a file with a proto whose templates are already expanded, since find_spec searches the
// tree as it stands. Refs have to lead to an object; calls need in addition that the object
// carries the named component.
void check_refs(const ParsedFile& f, std::vector<std::string>& errors) {
  const auto& roots = f.proto->roots;
  const std::string& source = f.proto->source;
  for (const auto& r : f.refs)
    if (!find_spec(roots, r.target))
      errors.push_back(source + ": " + r.json_path + ": no object \"" + r.target + "\" in this file");
  for (const auto& c : f.calls) {
    const ObjectSpec* t = find_spec(roots, c.target);
    if (!t) {
      errors.push_back(source + ": " + c.json_path + "/target: no object \"" + c.target + "\" in this file");
      continue;
    }
    // Compared by the type's name, which check_kind took from the registry when it noted the call.
    const bool has = std::any_of(t->components.begin(), t->components.end(),
                                 [&](const ComponentSpec& s) { return s.type && s.type->name == c.component; });
    if (!has)
      errors.push_back(source + ": " + c.json_path + "/component: object \"" + c.target + "\" has no " + c.component);
  }
}

// Template fields of `o` and its subtree that name no template, reported with where they are.
void check_template_refs(const ObjectSpec& o, JsonPath& at, const std::string& source,
                         const std::function<bool(const std::string&)>& exists, std::vector<std::string>& errors) {
  {
    // The block ends this Step before the one for children begins. Without it the path of a child
    // would run on below /components.
    JsonPath::Step components(at, "components");
    for (std::size_t i = 0; i < o.components.size(); ++i) {
      JsonPath::Step item(at, i);
      const ComponentSpec& c = o.components[i];
      for (const FieldValue& f : c.fields) {
        // The value's own type tells a template field from the others, so no look at the field's
        // kind is needed.
        const auto* tref = std::get_if<TemplatePath>(&f.value);
        if (!tref || exists(tref->path)) continue;
        const std::string& tpath = tref->path;
        JsonPath::Step field(at, f.field->name);
        errors.push_back(source + ": " + at.str() + ": no template \"" + tpath + "\"");
      }
    }
  }
  JsonPath::Step children(at, "children");
  for (std::size_t i = 0; i < o.children.size(); ++i) {
    JsonPath::Step item(at, i);
    // The recursion has no depth limit of its own. It relies on the callers, which stop before
    // this check when an expansion has failed.
    check_template_refs(o.children[i], at, source, exists, errors);
  }
}

// Sets up the path the way the file is written: a scene's roots are /objects/0, /objects/1 and so
// on, a template's one root is /object without an index.
void check_template_refs(const Prototype& p, bool is_scene, const std::function<bool(const std::string&)>& exists,
                         std::vector<std::string>& errors) {
  JsonPath at;
  JsonPath::Step root(at, is_scene ? "objects" : "object");
  for (std::size_t i = 0; i < p.roots.size(); ++i) {
    if (!is_scene) {
      check_template_refs(p.roots[i], at, p.source, exists, errors);
      continue;
    }
    JsonPath::Step item(at, i);
    check_template_refs(p.roots[i], at, p.source, exists, errors);
  }
}

// Content files are small; anything this large is a mistake, and reading it whole would not be.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// Read in one piece into a string of the file's size (a stream copy through a string stream
// cost a tenth of the whole load).
bool read_file(const std::filesystem::path& p, std::string& out, std::string& why) {
  std::ifstream in(p, std::ios::binary);
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(p, ec);
  if (!in || ec) {
    why = "cannot be read";
    return false;
  }
  // collect_json_files leaves out files above kMaxFileBytes, which bounds this allocation for
  // files found by the walk.
  out.resize(std::size_t(size));
  in.read(out.data(), std::streamsize(size));
  // A file that shrank meanwhile is read as far as it goes.
  out.resize(std::size_t(in.gcount()));
  // A read that comes up short sets the stream's eof and fail bits but not bad, so a shorter file
  // passes and a real read error does not.
  if (in.bad()) {
    why = "cannot be read";
    return false;
  }
  return true;
}

// The .json files below `dir`, walked without following folder links. Folders or files that
// cannot be read are reported with their path instead of ending the walk.
void collect_json_files(const std::filesystem::path& dir, std::vector<std::filesystem::path>& out,
                        std::vector<std::string>& errors) {
  namespace fs = std::filesystem;
  // Folders still to visit are kept in a list of their own, so deep nesting costs no call stack.
  std::vector<fs::path> folders{dir};
  while (!folders.empty()) {
    const fs::path folder = std::move(folders.back());
    folders.pop_back();
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // When opening the folder or stepping on fails, ec is set and the loop ends; the message after
    // it covers both cases. Files found in the folder until then stay in out.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
      const fs::path& p = it->path();
      std::error_code kind_ec;
      // symlink_status looks at the link itself, so a link to a folder does not count as a folder
      // and is not entered, which also rules out endless rounds through links.
      const fs::file_status own = it->symlink_status(kind_ec);
      if (!kind_ec && fs::is_directory(own)) {
        folders.push_back(p);
        continue;
      }
      // The comparison minds upper and lower case: a file ending in .JSON is passed over without a
      // message.
      if (p.extension() != ".json") continue;
      // Unlike the test above, status follows links, so a link to a regular .json file is taken. A
      // link that leads nowhere ends in one of the two messages below.
      const fs::file_status target = it->status(kind_ec);
      if (kind_ec) {
        errors.push_back(p.string() + ": cannot be read: " + kind_ec.message());
      } else if (!fs::is_regular_file(target)) {
        errors.push_back(p.string() + ": not a regular file");
      } else {
        std::error_code size_ec;
        // On failure file_size returns the largest possible number, which would look like a huge
        // file, so size_ec is tested too. Such a file stays in the list, and read_file reports it
        // if it cannot be read.
        if (fs::file_size(p, size_ec) > kMaxFileBytes && !size_ec)
          errors.push_back(p.string() + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
        else
          out.push_back(p);
      }
    }
    if (ec) errors.push_back(folder.string() + ": the folder cannot be read: " + ec.message());
  }
}

}  // namespace

// Parses a single file against templates that are already loaded, in the same order as link:
// parse, expand, then check the references. Returns null when one of the steps added an error;
// errors that were in the list before do not count.
std::unique_ptr<Prototype> parse_prototype(const std::string& text, const std::string& source, const std::string& path,
                                           bool is_scene, const ComponentRegistry& registry, const Resources& known,
                                           std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  ParsedFile f = parse_file(text, source, path, is_scene, registry, errors);
  if (!f.proto) return nullptr;
  // Templates come from `known` through this lookup, while link has an empty one and gives the
  // expander its templates directly.
  TemplateExpander ex([&](const std::string& t) { return known.find(t); }, errors);
  ex.expand_file(*f.proto, is_scene);
  // The checks below walk the expanded tree, so they must not run after an expansion that failed.
  if (errors.size() != before) return nullptr;
  check_refs(f, errors);
  check_template_refs(
      *f.proto, is_scene, [&](const std::string& t) { return known.find(t) != nullptr; }, errors);
  if (errors.size() != before) return nullptr;
  return std::move(f.proto);
}

namespace {

// Expands and cross-checks the parsed files, and hands them to `out` when all of them hold.
void link(std::vector<ParsedFile>& parsed, std::vector<std::string>& errors, Resources& out) {
  // Templates are expanded from their unexpanded sources, so the order of files does not matter.
  // The expander takes each template's parsed root and expands it once; the files using it copy
  // that expansion, and the template's own file gets it back at the end. No file names a scene
  // as its template: a scene expands in place.
  TemplateExpander ex([](const std::string&) -> const Prototype* { return nullptr; }, errors);
  // The paths are kept apart from the files because the last loop moves the prototypes away one by
  // one, while its checks still need the whole set.
  std::set<std::string, std::less<>> templates;
  for (auto& pf : parsed) {
    if (pf.is_scene) continue;
    templates.insert(pf.proto->path);
    // This empties the template's root until take_expansion puts a tree back, so nothing may read
    // it in between. The loop covers all templates before the first expansion, since a file may
    // use one that comes later in the list.
    ex.give(pf.proto->path, pf.proto->source, std::move(pf.proto->roots.at(0)));
  }
  for (auto& pf : parsed) {
    if (pf.is_scene)
      ex.expand_file(*pf.proto, true);
    else
      ex.expand_template_file(pf.proto->path);
  }
  // Has to wait until the loop above is through, as a file expanded late may still copy this
  // template.
  for (auto& pf : parsed)
    if (!pf.is_scene) pf.proto->roots.at(0) = ex.take_expansion(pf.proto->path);
  // Reference checks walk the expanded trees, which are only bounded when every expansion held.
  if (!errors.empty()) return;
  const auto exists = [&](const std::string& t) { return templates.contains(t); };
  for (ParsedFile& pf : parsed) {
    check_refs(pf, errors);
    check_template_refs(*pf.proto, pf.is_scene, exists, errors);
    if (pf.is_scene)
      out.add_scene(std::move(pf.proto));
    else
      out.add_template(std::move(pf.proto));
  }
}

// The content as its index lists it: scenes/NAME.json and resources/PATH.json.
std::vector<std::string> load_indexed(const ContentFiles& files, const std::filesystem::path& dir,
                                      const ComponentRegistry& registry, Resources& out) {
  std::vector<std::string> errors;
  std::vector<std::string> scene_files = files.list("scenes", ".json"),
                           template_files = files.list("resources", ".json");
  if (scene_files.empty()) return {(dir / "scenes").string() + ": no scenes in the content's index"};
  // Sorted, so that files are handled and messages appear in an order that does not depend on how
  // the index was written.
  std::sort(scene_files.begin(), scene_files.end());
  std::sort(template_files.begin(), template_files.end());
  std::vector<ParsedFile> parsed;
  const auto parse_all = [&](const std::vector<std::string>& names, std::string_view folder, bool is_scene) {
    for (const std::string& name : names) {
      // Cuts the folder, its slash and the 5 characters of the ending:
      // "resources/props/Crate.json" has 26 characters, so 11 are kept from position 10, which
      // gives "props/Crate".
      const std::string path = name.substr(folder.size() + 1, name.size() - folder.size() - 1 - 5);  // less ".json"
      std::string text, why;
      if (!files.read(name, text, why)) {
        errors.push_back((dir / name).string() + ": " + why);
        continue;
      }
      ParsedFile pf = parse_file(text, name, path, is_scene, registry, errors);
      // A refused file is left out, but its errors remain, so link still expands the others and
      // then stops before the reference checks.
      if (pf.proto) parsed.push_back(std::move(pf));
    }
  };
  parse_all(scene_files, "scenes", true);
  parse_all(template_files, "resources", false);
  link(parsed, errors, out);
  return errors;
}

}  // namespace

// Loads the whole content and returns the messages of what went wrong; an empty list means that
// the files were read, linked and handed to `out`. Content with an index is left to load_indexed,
// and the rest of this function handles a plain folder.
std::vector<std::string> load_content(const std::filesystem::path& dir, const ComponentRegistry& registry,
                                      Resources& out) {
  namespace fs = std::filesystem;
  std::vector<std::string> errors;
  // Installed content and archives list their files in an index; a development copy is walked.
  std::string why;
  const std::unique_ptr<ContentFiles> files = ContentFiles::open(dir, &why);
  // Tested before files, which is null both for a broken index and for none. Only the text in why
  // tells them apart, and a broken index must not fall through to the walk below.
  if (!why.empty()) return {why};
  if (files) return load_indexed(*files, dir, registry, out);
  const fs::path scenes = dir / "scenes", resources = dir / "resources";
  std::error_code ec;
  if (!fs::is_directory(scenes, ec)) {
    errors.push_back(scenes.string() + (ec ? ": cannot be read: " + ec.message() : std::string(": no scenes folder")));
    return errors;
  }
  std::vector<fs::path> scene_files, template_files;
  collect_json_files(scenes, scene_files, errors);
  // The resources folder is optional: when it does not exist the load goes on without templates,
  // and other failures to look at it are reported.
  if (fs::is_directory(resources, ec))
    collect_json_files(resources, template_files, errors);
  else if (ec && ec != std::errc::no_such_file_or_directory)
    errors.push_back(resources.string() + ": cannot be read: " + ec.message());
  // A directory walk gives its entries in no fixed order. Sorting makes the order of files and
  // messages the same from run to run.
  std::sort(scene_files.begin(), scene_files.end());
  std::sort(template_files.begin(), template_files.end());

  std::vector<ParsedFile> parsed;
  const auto parse_all = [&](const std::vector<fs::path>& files, const fs::path& base, bool is_scene) {
    for (const fs::path& f : files) {
      // Gives the same names as load_indexed: "props/Crate" for resources/props/Crate.json.
      // generic_string writes forward slashes on Windows too, so template paths in the content
      // match on both.
      const std::string path = f.lexically_relative(base).replace_extension().generic_string();
      std::string text, why;
      if (!read_file(f, text, why)) {
        errors.push_back(f.string() + ": " + why);
        continue;
      }
      // The name in messages is relative to the content folder, such as scenes/Menu.json, as it is
      // for indexed content.
      ParsedFile pf = parse_file(text, f.lexically_relative(dir).generic_string(), path, is_scene, registry, errors);
      if (pf.proto) parsed.push_back(std::move(pf));
    }
  };
  parse_all(scene_files, scenes, true);
  parse_all(template_files, resources, false);

  link(parsed, errors, out);
  return errors;
}

}  // namespace rc
