/*
 * Checks the words of one prefs command, opens the store and answers on two streams: results go to
 * out, complaints to err. KEY passes through unescaped() on the way in, and keys and values
 * through escaped() on the way out, so a key copied from a listing can be given back as it was
 * shown. Bad usage and a missing file are settled before the store is opened. Errors the store
 * logs along the way are gathered and can still change the exit code at the end.
 */
#include "platform/prefs/prefs_command.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

#include "platform/prefs/pref_store.hpp"
#include "platform/system/log.hpp"

namespace rc {

namespace {

constexpr const char* kUsage = "usage: rcflight prefs list | get KEY | delete KEY";

std::string escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Other control bytes would move the cursor or recolour the terminal: shown as \xHH.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          static constexpr char kHex[] = "0123456789abcdef";
          // Byte 0x1b has the high digit 1 and the low digit 11, so it prints as \x1b.
          out += "\\x";
          out += kHex[static_cast<unsigned char>(c) >> 4];
          out += kHex[static_cast<unsigned char>(c) & 15];
        } else {
          // Bytes from 0x80 up land here too, so UTF-8 text stays readable.
          out += c;
        }
    }
  }
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reverses escaped(); an unknown escape, or one cut off by the end, gives nullopt, so a mistyped
// key is refused instead of being looked up as another one.
std::optional<std::string> unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        // i is at the x, so both digits exist only when three characters are left; \x1B gives 1 *
        // 16 + 11 = 27.
        if (text.size() - i < 3) return std::nullopt;
        const int hi = hex_digit(text[i + 1]), lo = hex_digit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return out;
}

}  // namespace

int run_prefs_command(const std::vector<std::string>& args, const std::string& prefs_path, std::ostream& out,
                      std::ostream& err) {
  const bool list = args.size() == 1 && args[0] == "list";
  const bool get = args.size() == 2 && args[0] == "get";
  const bool remove = args.size() == 2 && args[0] == "delete";
  if (!list && !get && !remove) {
    err << kUsage << '\n';
    return 2;
  }
  std::string key;
  if (!list) {
    auto k = unescaped(args[1]);
    if (!k) {
      err << "prefs: bad escape in key " << args[1] << " (use \\\\ \\n \\r \\t \\xHH)\n";
      return 2;
    }
    key = std::move(*k);
  }

  int status = 0;
  auto no_key = [&] {
    err << "prefs: no key " << escaped(key) << " in " << prefs_path << '\n';
    status = 1;
  };

  // Looking must not leave an empty preference file behind.
  std::error_code ec;
  // exists() also returns false when the check itself fails; ec tells that from a missing file and
  // lets the open go ahead. Listing a missing file prints nothing and returns 0.
  if (!std::filesystem::exists(prefs_path, ec) && !ec) {
    if (!list) no_key();
    return status;
  }

  Log log;
  log.set_console(false);
  // A damaged file is told about, not repaired, by a look at it.
  PrefStoreOpen opened = PrefStore::open(prefs_path, &log, NewFile::MadeNow, DamagedFile::Refuse);
  if (!opened.store) {
    err << opened.error << '\n';
    return 1;
  }
  PrefStore& store = *opened.store;
  if (list) {
    for (const PrefEntry& e : store.entries())
      out << escaped(e.key) << '\t' << (e.kind == PrefKind::Int ? "int" : "text") << '\t' << escaped(e.value) << '\n';
  } else if (get) {
    // entries() is the one place that renders a value of either kind as text.
    const std::vector<PrefEntry> all = store.entries();
    const auto it = std::find_if(all.begin(), all.end(), [&](const PrefEntry& e) { return e.key == key; });
    if (it != all.end()) {
      out << escaped(it->value) << '\n';
    } else if (store.has_key(key)) {
      // The key is there but entries() left it out, which is told apart from a missing key.
      err << "prefs: " << escaped(key) << " holds a value that is neither an int nor a text\n";
      status = 1;
    } else {
      no_key();
    }
  } else if (!store.has_key(key)) {
    no_key();
  } else {
    store.delete_key(key);
  }
  // An error the store logged makes the status 1 even when a result was already printed.
  for (const LogEntry& e : log.entries()) {
    if (e.level != LogLevel::Error) continue;
    err << e.text << '\n';
    status = 1;
  }
  return status;
}

}  // namespace rc
