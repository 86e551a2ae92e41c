#include "platform/content/content_json.hpp"

#include <set>
#include <vector>

namespace rc {

using nlohmann::json;

namespace {

// Where the parser is, so a refusal can name its JSON path.
class PathTracker {
 public:
  struct Refusal {
    std::string path;
    std::string what;
  };

  // Throws Refusal to stop the parse at the first problem.
  bool on_event(int depth, json::parse_event_t event, const json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        if (depth >= kMaxJsonDepth)
          throw Refusal{path(), "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
        frames_.push_back({event == json::parse_event_t::array_start, 0, {}, {}});
        break;
      case json::parse_event_t::key: {
        Frame& top = frames_.back();
        top.key = parsed.get<std::string>();
        if (!top.keys.insert(top.key).second) throw Refusal{path(), "the key \"" + top.key + "\" is repeated"};
        break;
      }
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        frames_.pop_back();
        element_done();
        break;
      case json::parse_event_t::value:
        element_done();
        break;
    }
    return true;
  }

 private:
  struct Frame {
    bool array;
    std::size_t index;
    std::string key;
    std::set<std::string> keys;
  };

  void element_done() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
  }

  std::string path() const {
    std::string out;
    for (const Frame& f : frames_) out += "/" + (f.array ? std::to_string(f.index) : f.key);
    return out;
  }

  std::vector<Frame> frames_;
};

// nlohmann counts the bytes it has read; people count lines and columns.
std::string line_column(const std::string& text, std::size_t byte) {
  const std::size_t last = byte == 0 ? 0 : std::min(byte, text.size()) - 1;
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
  PathTracker tracker;
  try {
    return json::parse(text, [&](int depth, json::parse_event_t event, json& parsed) {
      return tracker.on_event(depth, event, parsed);
    });
  } catch (const PathTracker::Refusal& r) {
    error = source + ": " + (r.path.empty() ? std::string("/") : r.path) + ": " + r.what;
  } catch (const json::parse_error& e) {
    error = source + ":" + line_column(text, e.byte) + ": not valid JSON: " + reason(e.what());
  } catch (const json::exception& e) {
    // A number too large for a double, for one.
    error = source + ": not valid JSON: " + reason(e.what());
  }
  return std::nullopt;
}

}  // namespace rc
