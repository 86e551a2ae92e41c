#include "platform/content/content_json.hpp"

#include <vector>

namespace rc {

using nlohmann::json;

namespace {

// Builds the parsed tree straight from the parser's events, refusing a repeated key (the object
// being built already holds it) or too deep a nesting at once, and knowing where it is so a
// refusal can name its JSON path.
class StrictDom {
 public:
  struct Refusal {
    std::string path;
    std::string what;
  };

  json root;
  // Set when the parser stopped at a syntax error or a number it cannot hold.
  std::optional<std::size_t> syntax_byte;
  std::string parser_error;

  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(json::number_integer_t v) { return put(v); }
  bool number_unsigned(json::number_unsigned_t v) { return put(v); }
  bool number_float(json::number_float_t v, const json::string_t&) { return put(v); }
  bool string(json::string_t& v) { return put(std::move(v)); }
  bool binary(json::binary_t& v) { return put(json(std::move(v))); }
  bool start_object(std::size_t) { return open(json::object()); }
  bool start_array(std::size_t) { return open(json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  // Throws Refusal to stop the parse at the first problem.
  bool key(json::string_t& k) {
    Frame& top = frames_.back();
    auto [it, added] = top.value->get_ref<json::object_t&>().try_emplace(std::move(k));
    top.key = &it->first;
    top.slot = &it->second;
    if (!added) throw Refusal{path(), "the key \"" + it->first + "\" is repeated"};
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    if (const auto* syntax = dynamic_cast<const json::parse_error*>(&e)) syntax_byte = syntax->byte;
    parser_error = e.what();
    return false;
  }

 private:
  struct Frame {
    json* value;
    std::size_t index;       // arrays: elements done
    const std::string* key;  // objects: the member being read
    json* slot;              // objects: where that member's value goes
  };

  // Where the next value goes: the root, the end of the open array, or the open object's member.
  json& place(json&& v) {
    if (frames_.empty()) return root = std::move(v);
    Frame& top = frames_.back();
    if (top.value->is_array()) return top.value->get_ref<json::array_t&>().emplace_back(std::move(v));
    return *top.slot = std::move(v);
  }

  bool put(json&& v) {
    place(std::move(v));
    element_done();
    return true;
  }

  bool open(json&& container) {
    if (frames_.size() >= std::size_t(kMaxJsonDepth))
      throw Refusal{path(), "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
    json& at = place(std::move(container));
    frames_.push_back({&at, 0, nullptr, nullptr});
    return true;
  }

  bool close() {
    frames_.pop_back();
    element_done();
    return true;
  }

  void element_done() {
    if (!frames_.empty() && frames_.back().value->is_array()) ++frames_.back().index;
  }

  std::string path() const {
    std::string out;
    for (const Frame& f : frames_) out += "/" + (f.value->is_array() ? std::to_string(f.index) : *f.key);
    return out;
  }

  std::vector<Frame> frames_;
};

// nlohmann counts the bytes it has read; people count lines and columns.
std::string line_column(const std::string& text, std::size_t byte) {
  const std::size_t end = std::min(byte, text.size());
  const std::size_t last = end == 0 ? 0 : end - 1;
  std::size_t line = 1, line_start = 0;
  for (std::size_t i = 0; i < last; ++i)
    if (text[i] == '\n') line += 1, line_start = i + 1;
  return std::to_string(line) + ":" + std::to_string(last - line_start + 1);
}

// The parser's own words without its exception prefix and position.
std::string reason(std::string what) {
  if (const auto tag = what.find("] "); what.starts_with("[json.exception") && tag != std::string::npos)
    what.erase(0, tag + 2);
  if (const auto colon = what.find(": "); what.starts_with("parse error") && colon != std::string::npos)
    what.erase(0, colon + 2);
  return what;
}

}  // namespace

std::optional<json> read_content_json(const std::string& text, const std::string& source, std::string& error) {
  // The parser's word for it ("unexpected end of input") would not say the file is empty.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    error = source + ": the file is empty";
    return std::nullopt;
  }
  StrictDom dom;
  try {
    if (json::sax_parse(text, &dom)) return std::move(dom.root);
  } catch (const StrictDom::Refusal& r) {
    error = source + ": " + (r.path.empty() ? std::string("/") : r.path) + ": " + r.what;
    return std::nullopt;
  }
  if (dom.syntax_byte)
    error = source + ":" + line_column(text, *dom.syntax_byte) + ": not valid JSON: " + reason(dom.parser_error);
  else
    // A number too large for a double, for one.
    error = source + ": not valid JSON: " + reason(dom.parser_error);
  return std::nullopt;
}

}  // namespace rc
