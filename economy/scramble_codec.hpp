#pragma once
// The substitution behind the scrambled preferences: every character with a table entry becomes
// its four-character code, every character (in the table or not) is followed by the separator,
// and decoding splits at the separator and maps codes back. Obfuscation against editing the
// save at a glance, not encryption: the table is fixed in the program.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rc {

class ScrambleCodec {
 public:
  // The game's table in its order: "a-????", "A-????", "b-????", … "z-", "Z-", "1-" … "9-", "0-".
  static const std::vector<std::string>& shipped_definitions();
  static constexpr const char* kDefaultSeparator = "y";

  // The table must outlive the codec.
  ScrambleCodec(const std::vector<std::string>& definitions, std::string separator)
      : definitions_(definitions), separator_(std::move(separator)) {}
  ScrambleCodec(std::vector<std::string>&&, std::string) = delete;

  std::string char_encrypt(char c) const;
  std::string encrypt(const std::string& text) const;
  // The same written over `out`, reusing its storage.
  void encrypt(std::string_view text, std::string& out) const;
  std::string char_decrypt(const std::string& part) const;
  // Null when the separator is not exactly one character; `parts` receives each decoded part.
  std::optional<std::string> decrypt(const std::string& text, std::vector<std::string>* parts = nullptr) const;

  // What would keep an encoded text from decoding back; empty when the table and the
  // separator are sound.
  std::string fault() const;

 private:
  const std::vector<std::string>& definitions_;
  std::string separator_;
};

}  // namespace rc
