#pragma once
// The scrambled preference layer: keys and values stored through it cannot be read or edited
// at a glance in the save file. It survives every scene load; the wallet is its user.
#include <optional>
#include <string>
#include <vector>

#include "economy/scramble_codec.hpp"
#include "platform/engine/engine.hpp"

namespace rc {

class QuorelPlayerPrefs : public Component {
 public:
  inline static Slot<QuorelPlayerPrefs> me;

  std::string separator = ScrambleCodec::kDefaultSeparator;
  std::vector<std::string> definitions;

  static void describe(Schema<QuorelPlayerPrefs>& s);

  // Runs when the layer becomes active: survives loads, takes the slot, builds the table.
  void on_activate() override;

  std::string CharEncrypt(char c) const;
  std::string Encrypt(const std::string& text) const;
  // The same written over `out`, reusing its storage (saves during play).
  void Encrypt(std::string_view text, std::string& out) const;
  std::string CharDecrypt(const std::string& part) const;
  // Logs every decoded part on its own line. Null, with a format error in the log, when the
  // separator is not exactly one character: the caller's operation stops there.
  std::optional<std::string> Decrypt(const std::string& text) const;
  void SetString(const std::string& key, const std::string& value);
  // A key never stored reads as the empty text.
  std::optional<std::string> GetString(const std::string& key) const;
};

}  // namespace rc
