/*
 * Puts a substitution step between its callers and the preference store. Each call builds a
 * short-lived ScrambleCodec over the current definitions and separator, so a change to either
 * field counts from the next call on. Writing scrambles both key and value; reading scrambles the
 * key again to find the entry, then decodes what the store returns. Activation has to come first,
 * because it fills the table the codecs work from.
 */
#include "economy/quorel_player_prefs.hpp"

#include "economy/scramble_codec.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/system/printable.hpp"

namespace rc {

void QuorelPlayerPrefs::describe(Schema<QuorelPlayerPrefs>& s) { s.field("separator", &QuorelPlayerPrefs::separator); }

void QuorelPlayerPrefs::on_activate() {
  engine().keep_alive(object());
  me.set(this);
  // Has to precede the check below, which tests this table together with the separator. A fault is
  // only logged; the layer stays in use.
  definitions = ScrambleCodec::shipped_definitions();
  // A separator set in the scene that clashes with the codes would lose the stored coins.
  if (const std::string fault = ScrambleCodec(definitions, separator).fault(); !fault.empty())
    engine().log().error("QuorelPlayerPrefs: scrambled texts will not decode: " + fault);
}

std::string QuorelPlayerPrefs::CharEncrypt(char c) const {
  return ScrambleCodec(definitions, separator).char_encrypt(c);
}

std::string QuorelPlayerPrefs::Encrypt(const std::string& text) const {
  return ScrambleCodec(definitions, separator).encrypt(text);
}

void QuorelPlayerPrefs::Encrypt(std::string_view text, std::string& out) const {
  ScrambleCodec(definitions, separator).encrypt(text, out);
}

std::string QuorelPlayerPrefs::CharDecrypt(const std::string& part) const {
  return ScrambleCodec(definitions, separator).char_decrypt(part);
}

std::optional<std::string> QuorelPlayerPrefs::Decrypt(const std::string& text) const {
  std::vector<std::string> parts;
  auto plain = ScrambleCodec(definitions, separator).decrypt(text, &parts);
  if (!plain) {
    engine().log().error("Decrypt: format error: the separator \"" + separator + "\" is not exactly one character");
    return std::nullopt;
  }
  // A stored value is outside text: a tampered one of a million parts would flood the log.
  constexpr std::size_t kLoggedParts = 64;
  for (std::size_t i = 0; i < parts.size() && i < kLoggedParts; ++i) engine().log().info(printable(parts[i]));
  // With 70 parts, 64 are logged one by one and this line reports the other 6.
  if (parts.size() > kLoggedParts)
    engine().log().info("Decrypt: " + std::to_string(parts.size() - kLoggedParts) + " more parts not logged");
  return plain;
}

void QuorelPlayerPrefs::SetString(const std::string& key, const std::string& value) {
  // The same key, table and separator give the same scrambled key, which is how GetString finds
  // the entry again; entries written under another separator are no longer found.
  engine().service<PrefStore>().set_string(Encrypt(key), Encrypt(value));
}

std::optional<std::string> QuorelPlayerPrefs::GetString(const std::string& key) const {
  return Decrypt(engine().service<PrefStore>().get_string(Encrypt(key), ""));
}

}  // namespace rc
