/*
 * Turns the text of an input script into a list of timed actions, or into one error message. The
 * loader checks that the path names a plain file, reads it whole within a size limit and hands the
 * text to the parser. The parser takes it line by line, splits each line into words and lets the
 * action word decide which arguments are checked and stored. The first fault ends the work, so a
 * result holds either an error or the complete list of actions, in time order.
 */
#include "app/input_script.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace rc {

namespace {

// The whole word must be the number: "1.5s" stops at the s and is refused. from_chars also reads
// "inf" and "nan", which the finite test keeps out, so the range comparisons later can be relied
// on.
bool to_double(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

bool to_int(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The text of `"…"` (with \" and \\ inside) that makes up all of `rest`.
std::optional<std::string> quoted(std::string_view rest) {
  // A lone quote mark is both front and back, hence the length test first.
  if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i + 1 < rest.size(); ++i) {
    char c = rest[i];
    if (c == '"') return std::nullopt;
    if (c == '\\') {
      // The character after a backslash must lie before the closing quote. In the four characters
      // "a\" the backslash is at index 2, and 2 + 2 reaches the size, so the text counts as
      // unclosed.
      if (i + 2 >= rest.size() || (rest[i + 1] != '"' && rest[i + 1] != '\\')) return std::nullopt;
      c = rest[++i];
    }
    out += c;
  }
  return out;
}

}  // namespace

ParsedScript parse_input_script(const std::string& text, const std::string& source) {
  ParsedScript out;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  double last = 0.0;
  // Reads n at the time of the call: a fault on the third line of a.txt gives "a.txt:3: …".
  // Actions already gathered are dropped, so a refused script cannot run in part.
  auto fail = [&](const std::string& why) {
    out.error = source + ":" + std::to_string(n) + ": " + why;
    out.actions.clear();
    return out;
  };
  while (std::getline(in, line)) {
    ++n;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (n == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    // Splitting into words would drop a CR anyway, but the type action reads the raw line, where a
    // CR after the closing quote would make the text look unclosed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream ls(line);
    std::vector<std::string> w;
    for (std::string t; ls >> t;) w.push_back(t);
    if (w.empty() || w[0][0] == '#') continue;
    ScriptAction a;
    a.line = n;
    if (!to_double(w[0], a.time) || a.time < 0) return fail("the line must start with a time in seconds");
    // Equal times pass, and such actions keep their order in the file.
    if (a.time < last) return fail("times must not decrease");
    last = a.time;
    if (w.size() < 2) return fail("missing action");
    const std::string& act = w[1];
    // Unsigned, so the check for a missing action must come first or this would wrap around.
    const std::size_t args = w.size() - 2;
    double x = 0, y = 0;
    if (act == "click" || act == "invoke") {
      if (args != 1) return fail("usage: <time> " + act + " <object>");
      a.kind = act == "click" ? ScriptAction::Kind::Click : ScriptAction::Kind::Invoke;
      a.name = w[2];
    } else if (act == "axis") {
      // The count is tested before w[3] is read; the other actions rely on the same order.
      if (args != 2 || !to_double(w[3], x)) return fail("usage: <time> axis <Horizontal|Vertical> <value>");
      if (w[2] != "Horizontal" && w[2] != "Vertical") return fail("unknown axis \"" + w[2] + "\"");
      if (x < -1 || x > 1) return fail("an axis value lies from -1 to 1");
      a.kind = ScriptAction::Kind::Axis;
      a.name = w[2];
      a.x = float(x);
    } else if (act == "touch") {
      if (args != 4 || !to_int(w[3], a.finger) || !to_double(w[4], x) || !to_double(w[5], y))
        return fail("usage: <time> touch <down|move|up> <finger> <x> <y>");
      if (w[2] != "down" && w[2] != "move" && w[2] != "up") return fail("a touch is down, move or up");
      if (a.finger < 1) return fail("fingers count from 1");
      a.kind = ScriptAction::Kind::Touch;
      a.name = w[2];
      a.x = float(x);
      a.y = float(y);
    } else if (act == "press") {
      if (args != 3 || !to_double(w[3], x) || !to_double(w[4], y)) return fail("usage: <time> press <object> <u> <v>");
      a.kind = ScriptAction::Kind::Press;
      a.name = w[2];
      a.x = float(x);
      a.y = float(y);
    } else if (act == "release") {
      if (args != 1) return fail("usage: <time> release <object>");
      a.kind = ScriptAction::Kind::Release;
      a.name = w[2];
    } else if (act == "type") {
      // The rest of the line after the action word, spaces and all.
      std::istringstream ts(line);
      // Both words before the text go into skip, the second overwriting the first. The words in w
      // cannot serve here, as splitting loses the spacing inside the quotes.
      std::string skip, rest;
      ts >> skip >> skip;
      std::getline(ts, rest);
      // This last is a position in rest and hides the time of the same name outside the loop.
      const auto first = rest.find_first_not_of(" \t"), last = rest.find_last_not_of(" \t");
      const auto text =
          quoted(first == std::string::npos ? "" : std::string_view(rest).substr(first, last - first + 1));
      if (!text) return fail("usage: <time> type \"<text>\"");
      a.kind = ScriptAction::Kind::Type;
      a.name = *text;
    } else if (act == "key") {
      if (args != 1 || (w[2] != "backspace" && w[2] != "enter" && w[2] != "escape"))
        return fail("usage: <time> key <backspace|enter|escape>");
      a.kind = ScriptAction::Kind::Key;
      a.name = w[2];
    } else if (act == "wheel") {
      if ((args != 1 && args != 2) || !to_double(w[2], x)) return fail("usage: <time> wheel <notches> [<object>]");
      a.kind = ScriptAction::Kind::Wheel;
      a.x = float(x);
      // Without an object the name stays empty.
      if (args == 2) a.name = w[3];
    } else {
      return fail("unknown action \"" + act + "\"");
    }
    out.actions.push_back(std::move(a));
  }
  return out;
}

ParsedScript load_input_script(const std::string& path) {
  ParsedScript p;
  // A FIFO would wait for a writer forever and /dev/zero never ends: only a plain file of a
  // sensible size is read.
  std::error_code ec;
  // Asked before opening, since opening a FIFO would already block.
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    p.error = path + ": the script file cannot be read";
    return p;
  }
  if (!std::filesystem::is_regular_file(status)) {
    p.error = path + ": the script is not a regular file";
    return p;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    p.error = path + ": the script file cannot be read";
    return p;
  }
  std::string text;
  char chunk[65536];
  // The final short read sets the fail state yet still delivers its bytes, so gcount decides, not
  // the stream. The loop also stops once the text passes the limit, at most one chunk over it,
  // even if the file grows meanwhile.
  while (text.size() <= kMaxScriptBytes && in.read(chunk, sizeof chunk).gcount() > 0)
    text.append(chunk, std::size_t(in.gcount()));
  if (text.size() > kMaxScriptBytes) {
    p.error = path + ": the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
    return p;
  }
  // Reaching the end sets eof and fail as well; only bad tells of a real read error, after which
  // the text may be cut short.
  if (in.bad()) {
    p.error = path + ": the script file cannot be read";
    return p;
  }
  return parse_input_script(text, path);
}

}  // namespace rc
