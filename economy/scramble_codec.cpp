/*
 * Encoding and decoding both scan the table entry by entry, one direction matching the plain side
 * and the other the code side, and the first match wins. A character or part without a match
 * passes through unchanged. The codec changes neither the table nor the separator, so fault() can
 * check both once, before any text is stored.
 */
#include "economy/scramble_codec.hpp"

#include <set>

namespace rc {

namespace {

// The codes, in the table's order; lower-case letters and digits without "y", the separator.
constexpr const char* kCodes[62] = {
    "bdso", "f81m", "peic", "0ade", "rlao", "609u", "koac", "ca21", "6e6v", "bgij", "1r1l", "9zxa", "6dl9",
    "bqqu", "8ohr", "ndqb", "6evb", "sgj4", "jx3o", "puq3", "lw9q", "3sms", "gme8", "wbgx", "93vr", "d757",
    "13nl", "2fox", "pj3f", "57rw", "qhzf", "pe9r", "0vkn", "6aw8", "f1ai", "jfx6", "eksi", "bqtq", "ll86",
    "zppr", "oufm", "za7v", "weul", "stha", "6h2f", "4exi", "7aj7", "hn3p", "b57v", "catu", "g9qs", "hdt6",
    "sbkd", "ju3g", "t1z4", "ijje", "p38e", "zmc1", "3ap1", "q1c2", "j9bo", "zgzk"};

// Lower and upper case alternate, so 'a' takes code 0, 'A' code 1 and 'b' code 2, while the digits
// take codes 52 to 61. Reordering either side would change what existing saves decode to.
std::vector<std::string> build_shipped() {
  std::string plain;
  for (char c = 'a'; c <= 'z'; ++c) {
    plain += c;
    plain += static_cast<char>(c - 'a' + 'A');
  }
  plain += "1234567890";
  std::vector<std::string> defs;
  for (std::size_t i = 0; i < plain.size(); ++i) defs.push_back(std::string(1, plain[i]) + "-" + kCodes[i]);
  return defs;
}

// An entry is the plain character, "-", and the code.
std::string_view plain_of(const std::string& entry) { return std::string_view(entry).substr(0, entry.find('-')); }
// Both helpers split at the first "-"; an entry without one has an empty code and counts as plain
// text throughout.
std::string_view code_of(const std::string& entry) {
  const auto dash = entry.find('-');
  return dash == std::string::npos ? std::string_view() : std::string_view(entry).substr(dash + 1);
}

}  // namespace

const std::vector<std::string>& ScrambleCodec::shipped_definitions() {
  // Built on the first call and kept until the program ends, so a codec may hold a reference to
  // it.
  static const std::vector<std::string> defs = build_shipped();
  return defs;
}

std::string ScrambleCodec::char_encrypt(char c) const {
  for (const std::string& entry : definitions_)
    if (plain_of(entry) == std::string_view(&c, 1)) return std::string(code_of(entry)) + separator_;
  // No entry: with the separator "y", a space becomes " y" and decodes back to a space.
  return std::string(1, c) + separator_;
}

std::string ScrambleCodec::encrypt(const std::string& text) const {
  std::string out;
  encrypt(text, out);
  return out;
}

void ScrambleCodec::encrypt(std::string_view text, std::string& out) const {
  // `text` must not view into `out`, since its characters would be lost here before they are read.
  out.clear();
  for (char c : text) {
    // Starts as the character itself, so a character missing from the table is still written.
    std::string_view piece(&c, 1);
    for (const std::string& entry : definitions_) {
      if (plain_of(entry) == piece) {
        piece = code_of(entry);
        break;
      }
    }
    out += piece;
    out += separator_;
  }
}

std::string ScrambleCodec::char_decrypt(const std::string& part) const {
  for (const std::string& entry : definitions_)
    if (code_of(entry) == part) return std::string(plain_of(entry));
  // Not a known code, so this is a character stored as it was, or an empty part.
  return part;
}

std::optional<std::string> ScrambleCodec::decrypt(const std::string& text, std::vector<std::string>* parts) const {
  if (separator_.size() != 1) return std::nullopt;
  std::string out;
  std::size_t from = 0;
  while (true) {
    const std::size_t to = text.find(separator_[0], from);
    // Two encoded characters give three parts: the separator after the second leaves an empty last
    // one, which adds nothing to the text.
    const std::string part = char_decrypt(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (parts) parts->push_back(part);
    out += part;
    if (to == std::string::npos) break;
    from = to + 1;
  }
  return out;
}

std::string ScrambleCodec::fault() const {
  // Checked first because the loop below reads separator_[0].
  if (separator_.size() != 1) return "the separator \"" + separator_ + "\" is not exactly one character";
  std::set<std::string_view> seen;
  for (const std::string& entry : definitions_) {
    const std::string_view code = code_of(entry);
    // The length test comes first so that entry[1] exists; 6 is one character, the dash and four
    // code characters.
    if (entry.size() != 6 || entry[1] != '-' || code.size() != 4 || code.find('-') != code.npos)
      return "the entry \"" + entry + "\" is not a character, \"-\" and a four-character code without \"-\"";
    if (code.find(separator_[0]) != code.npos)
      return "the code of \"" + entry.substr(0, 1) + "\" contains the separator \"" + separator_ + "\"";
    // With a shared code, decoding would return the first entry's character for both.
    if (!seen.insert(code).second) return "the code \"" + std::string(code) + "\" is used twice";
  }
  return "";
}

}  // namespace rc
