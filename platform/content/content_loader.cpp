#include "platform/content/content_loader.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

namespace rc {

using nlohmann::json;

namespace {

struct Checker {
  const ComponentRegistry& registry;
  std::string source;
  std::vector<std::string>& errors;
  // References checked once the whole file is parsed.
  struct PendingRef {
    std::string json_path;
    std::string target;
  };
  struct PendingCall {
    std::string json_path;
    std::string target;
    std::string component;
  };
  std::vector<PendingRef> refs;
  std::vector<PendingCall> calls;

  void fail(const std::string& at, const std::string& what) { errors.push_back(source + ": " + at + ": " + what); }

  static bool numbers(const json& v, std::size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    return std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); });
  }

  bool check_kind(FieldKind k, const json& v, const std::string& at) {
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
        if (v.is_null()) return true;
        if (!v.is_object() || v.size() != 1 || !v.contains("ref") || !v["ref"].is_string()) return false;
        refs.push_back({at, v["ref"].get<std::string>()});
        return true;
      case FieldKind::Template:
        if (!v.is_object() || v.size() != 1 || !v.contains("template") || !v["template"].is_string()) return false;
        return true;
      case FieldKind::Call: {
        if (!v.is_object()) return false;
        for (const auto& [key, val] : v.items()) {
          if (key != "target" && key != "component" && key != "operation" && key != "argument") {
            fail(at + "/" + key, "unknown member of a call");
            return true;
          }
        }
        if (!v.contains("target") || !v["target"].is_string() || !v.contains("component") ||
            !v["component"].is_string() || !v.contains("operation") || !v["operation"].is_string())
          return false;
        const TypeInfo* t = registry.find(v["component"].get<std::string>());
        if (!t) {
          fail(at + "/component", "unknown component \"" + v["component"].get<std::string>() + "\"");
          return true;
        }
        const OperationInfo* op = t->operation(v["operation"].get<std::string>());
        if (!op) {
          fail(at + "/operation", t->name + " has no operation \"" + v["operation"].get<std::string>() + "\"");
          return true;
        }
        const json arg = v.contains("argument") ? v["argument"] : json();
        const bool arg_ok =
            (op->arg == ArgKind::None && arg.is_null()) || (op->arg == ArgKind::String && arg.is_string()) ||
            (op->arg == ArgKind::Int && arg.is_number_integer()) || (op->arg == ArgKind::Float && arg.is_number());
        if (!arg_ok) fail(at + "/argument", "wrong argument for " + t->name + "." + op->name);
        calls.push_back({at, v["target"].get<std::string>(), t->name});
        return true;
      }
    }
    return false;
  }

  void parse_component(const json& j, const std::string& at, ComponentSpec& out) {
    if (!j.is_object()) return fail(at, "a component must be a JSON object");
    if (!j.contains("type") || !j["type"].is_string()) return fail(at + "/type", "missing component type");
    const std::string type = j["type"].get<std::string>();
    const TypeInfo* info = registry.find(type);
    if (!info) return fail(at + "/type", "unknown component \"" + type + "\"");
    out.type = info;
    for (const auto& [key, val] : j.items()) {
      if (key == "type") continue;
      const FieldInfo* f = info->field(key);
      if (!f) {
        fail(at + "/" + key, "unknown field \"" + key + "\" of " + type);
        continue;
      }
      if (!check_kind(f->kind, val, at + "/" + key)) {
        fail(at + "/" + key, "field \"" + key + "\" of " + type + " must be " + field_kind_name(f->kind));
        continue;
      }
      out.fields[key] = val;
    }
  }

  void parse_object(const json& j, const std::string& at, ObjectSpec& out) {
    if (!j.is_object()) return fail(at, "an object must be a JSON object");
    for (const auto& [key, val] : j.items()) {
      const std::string here = at + "/" + key;
      if (key == "name") {
        if (!val.is_string())
          fail(here, "name must be a string");
        else
          out.name = val.get<std::string>();
        out.given |= ObjectSpec::GivenName;
      } else if (key == "template") {
        if (!val.is_string())
          fail(here, "template must be a resource path");
        else
          out.template_path = val.get<std::string>();
      } else if (key == "tag") {
        if (!val.is_string())
          fail(here, "tag must be a string");
        else
          out.tag = val.get<std::string>();
        out.given |= ObjectSpec::GivenTag;
      } else if (key == "active") {
        if (!val.is_boolean())
          fail(here, "active must be a boolean");
        else
          out.active = val.get<bool>();
        out.given |= ObjectSpec::GivenActive;
      } else if (key == "position" || key == "rotation" || key == "scale") {
        if (!numbers(val, 3)) {
          fail(here, key + " must be an array of 3 numbers");
          continue;
        }
        const vec3 v(val[0].get<float>(), val[1].get<float>(), val[2].get<float>());
        (key == "position" ? out.position : key == "rotation" ? out.euler : out.scale) = v;
        out.given |= key == "position"   ? ObjectSpec::GivenPosition
                     : key == "rotation" ? ObjectSpec::GivenRotation
                                         : ObjectSpec::GivenScale;
      } else if (key == "components") {
        if (!val.is_array()) {
          fail(here, "components must be an array");
          continue;
        }
        out.components.resize(val.size());
        for (std::size_t i = 0; i < val.size(); ++i)
          parse_component(val[i], here + "/" + std::to_string(i), out.components[i]);
        std::erase_if(out.components, [](const ComponentSpec& c) { return c.type == nullptr; });
      } else if (key == "children") {
        if (!val.is_array()) {
          fail(here, "children must be an array");
          continue;
        }
        out.children.resize(val.size());
        for (std::size_t i = 0; i < val.size(); ++i)
          parse_object(val[i], here + "/" + std::to_string(i), out.children[i]);
      } else {
        fail(here, "unknown member \"" + key + "\" of an object");
      }
    }
    if (!j.contains("name") && !j.contains("template")) fail(at, "an object needs a name");
  }
};

const ObjectSpec* find_spec(const std::vector<ObjectSpec>& roots, const std::string& path) {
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

struct ParsedFile {
  std::unique_ptr<Prototype> proto;
  std::vector<Checker::PendingRef> refs;
  std::vector<Checker::PendingCall> calls;
  bool is_scene = false;
};

ParsedFile parse_file(const std::string& text, const std::string& source, const std::string& path, bool is_scene,
                      const ComponentRegistry& registry, std::vector<std::string>& errors) {
  ParsedFile out;
  out.is_scene = is_scene;
  const std::size_t before = errors.size();
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    errors.push_back(source + ": not valid JSON");
    return out;
  }
  Checker ck{registry, source, errors, {}, {}};
  auto p = std::make_unique<Prototype>();
  p->source = source;
  p->path = path;
  if (!j.is_object()) {
    ck.fail("", "the file must hold a JSON object");
    return out;
  }
  const char* root_key = is_scene ? "objects" : "object";
  for (const auto& [key, val] : j.items())
    if (key != root_key) ck.fail("/" + key, std::string("unknown member; expected \"") + root_key + "\"");
  if (!j.contains(root_key)) {
    ck.fail("", std::string("missing \"") + root_key + "\"");
    return out;
  }
  if (is_scene) {
    const json& objs = j["objects"];
    if (!objs.is_array()) {
      ck.fail("/objects", "must be an array");
      return out;
    }
    p->roots.resize(objs.size());
    for (std::size_t i = 0; i < objs.size(); ++i)
      ck.parse_object(objs[i], "/objects/" + std::to_string(i), p->roots[i]);
  } else {
    p->roots.resize(1);
    ck.parse_object(j["object"], "/object", p->roots[0]);
  }
  if (errors.size() != before) return out;
  out.proto = std::move(p);
  out.refs = std::move(ck.refs);
  out.calls = std::move(ck.calls);
  return out;
}

// Replaces every object that names a template by a copy of that template, recursively.
class Expander {
 public:
  Expander(std::function<const ObjectSpec*(const std::string&)> lookup, std::vector<std::string>& errors)
      : lookup_(std::move(lookup)), errors_(errors) {}

  void expand(ObjectSpec& o, const std::string& source, const std::string& at) {
    if (!o.template_path.empty()) {
      const std::string tpath = o.template_path;
      if (std::find(stack_.begin(), stack_.end(), tpath) != stack_.end()) {
        errors_.push_back(source + ": " + at + ": template \"" + tpath + "\" includes itself");
        o.template_path.clear();
        return;
      }
      const ObjectSpec* base = lookup_(tpath);
      if (!base) {
        errors_.push_back(source + ": " + at + "/template: no template \"" + tpath + "\"");
        o.template_path.clear();
        return;
      }
      stack_.push_back(tpath);
      ObjectSpec merged = *base;
      expand(merged, source, at);
      stack_.pop_back();
      if (o.given & ObjectSpec::GivenName) merged.name = o.name;
      if (o.given & ObjectSpec::GivenTag) merged.tag = o.tag;
      if (o.given & ObjectSpec::GivenActive) merged.active = o.active;
      if (o.given & ObjectSpec::GivenPosition) merged.position = o.position;
      if (o.given & ObjectSpec::GivenRotation) merged.euler = o.euler;
      if (o.given & ObjectSpec::GivenScale) merged.scale = o.scale;
      // A component of a type the template has overrides that one's fields; others are added.
      std::vector<bool> overridden(merged.components.size(), false);
      for (auto& c : o.components) {
        bool merged_in = false;
        for (std::size_t i = 0; i < overridden.size() && !merged_in; ++i) {
          if (overridden[i] || merged.components[i].type != c.type) continue;
          for (const auto& [key, val] : c.fields.items()) merged.components[i].fields[key] = val;
          overridden[i] = merged_in = true;
        }
        if (!merged_in) merged.components.push_back(std::move(c));
      }
      for (auto& c : o.children) merged.children.push_back(std::move(c));
      merged.template_path.clear();
      merged.given = 0;
      merged.template_copy = true;
      o = std::move(merged);
    }
    for (std::size_t i = 0; i < o.children.size(); ++i)
      expand(o.children[i], source, at + "/children/" + std::to_string(i));
  }

 private:
  std::function<const ObjectSpec*(const std::string&)> lookup_;
  std::vector<std::string>& errors_;
  std::vector<std::string> stack_;
};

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
    const bool has = std::any_of(t->components.begin(), t->components.end(),
                                 [&](const ComponentSpec& s) { return s.type && s.type->name == c.component; });
    if (!has)
      errors.push_back(source + ": " + c.json_path + "/component: object \"" + c.target + "\" has no " + c.component);
  }
}

void collect_template_refs(const ObjectSpec& o, const std::string& at,
                           std::vector<std::pair<std::string, std::string>>& out) {
  for (std::size_t i = 0; i < o.components.size(); ++i) {
    const ComponentSpec& c = o.components[i];
    for (const auto& [key, val] : c.fields.items()) {
      const FieldInfo* f = c.type->field(key);
      if (f && f->kind == FieldKind::Template)
        out.emplace_back(at + "/components/" + std::to_string(i) + "/" + key, val["template"].get<std::string>());
    }
  }
  for (std::size_t i = 0; i < o.children.size(); ++i)
    collect_template_refs(o.children[i], at + "/children/" + std::to_string(i), out);
}

void check_template_refs(const Prototype& p, bool is_scene, const std::function<bool(const std::string&)>& exists,
                         std::vector<std::string>& errors) {
  std::vector<std::pair<std::string, std::string>> refs;
  for (std::size_t i = 0; i < p.roots.size(); ++i)
    collect_template_refs(p.roots[i], is_scene ? "/objects/" + std::to_string(i) : std::string("/object"), refs);
  for (const auto& [at, tpath] : refs)
    if (!exists(tpath)) errors.push_back(p.source + ": " + at + ": no template \"" + tpath + "\"");
}

void expand_roots(Prototype& p, bool is_scene, Expander& ex) {
  for (std::size_t i = 0; i < p.roots.size(); ++i)
    ex.expand(p.roots[i], p.source, is_scene ? "/objects/" + std::to_string(i) : std::string("/object"));
}

bool read_file(const std::filesystem::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace

std::unique_ptr<Prototype> parse_prototype(const std::string& text, const std::string& source, const std::string& path,
                                           bool is_scene, const ComponentRegistry& registry, const Resources& known,
                                           std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  ParsedFile f = parse_file(text, source, path, is_scene, registry, errors);
  if (!f.proto) return nullptr;
  Expander ex(
      [&](const std::string& t) {
        const Prototype* p = known.find(t);
        return p ? &p->roots[0] : nullptr;
      },
      errors);
  expand_roots(*f.proto, is_scene, ex);
  check_refs(f, errors);
  check_template_refs(
      *f.proto, is_scene, [&](const std::string& t) { return known.find(t) != nullptr; }, errors);
  if (errors.size() != before) return nullptr;
  return std::move(f.proto);
}

std::vector<std::string> load_content(const std::filesystem::path& dir, const ComponentRegistry& registry,
                                      Resources& out) {
  namespace fs = std::filesystem;
  std::vector<std::string> errors;
  const fs::path scenes = dir / "scenes", resources = dir / "resources";
  if (!fs::is_directory(scenes)) {
    errors.push_back(scenes.string() + ": no scenes folder");
    return errors;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(scenes))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  if (fs::is_directory(resources))
    for (const auto& e : fs::recursive_directory_iterator(resources))
      if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());

  std::vector<ParsedFile> parsed;
  std::map<std::string, const ParsedFile*> templates;
  for (const fs::path& f : files) {
    const bool is_scene = f.string().rfind(scenes.string(), 0) == 0;
    const fs::path base = is_scene ? scenes : resources;
    std::string path = fs::relative(f, base).replace_extension().generic_string();
    std::string text;
    if (!read_file(f, text)) {
      errors.push_back(f.string() + ": cannot be read");
      continue;
    }
    ParsedFile pf = parse_file(text, fs::relative(f, dir).generic_string(), path, is_scene, registry, errors);
    if (pf.proto) parsed.push_back(std::move(pf));
  }
  for (const auto& pf : parsed)
    if (!pf.is_scene) templates[pf.proto->path] = &pf;

  // Templates are expanded from their unexpanded sources, so the order of files does not matter.
  Expander ex(
      [&](const std::string& t) -> const ObjectSpec* {
        auto it = templates.find(t);
        return it == templates.end() ? nullptr : &it->second->proto->roots[0];
      },
      errors);
  std::vector<std::unique_ptr<Prototype>> expanded;
  for (const auto& pf : parsed) {
    auto copy = std::make_unique<Prototype>(*pf.proto);
    expand_roots(*copy, pf.is_scene, ex);
    expanded.push_back(std::move(copy));
  }
  const auto exists = [&](const std::string& t) { return templates.count(t) != 0; };
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    ParsedFile view;
    view.proto = std::move(expanded[i]);
    view.refs = parsed[i].refs;
    view.calls = parsed[i].calls;
    check_refs(view, errors);
    check_template_refs(*view.proto, parsed[i].is_scene, exists, errors);
    if (parsed[i].is_scene)
      out.add_scene(std::move(view.proto));
    else
      out.add_template(std::move(view.proto));
  }
  return errors;
}

}  // namespace rc
