#pragma once
// The language service: the current language code ("en" or "id") kept in the preference store,
// the English-to-Indonesian dictionary, and the translation call every shown text goes through.
// It survives every scene load.
#include <string>
#include <unordered_map>

#include "platform/engine/engine.hpp"

namespace rc {

class GameLanguage : public Component {
 public:
  using Dictionary = std::unordered_map<std::string, std::string>;

  inline static Slot<GameLanguage> gl;

  std::string currentLanguage = "en";
  Dictionary langID;

  static void describe(Schema<GameLanguage>& s);

  // Runs when the service becomes active: survives loads, takes the slot, reads the language,
  // builds the dictionary.
  void on_activate() override;

  std::string Say(const std::string& text) const;
  static std::string FindInDict(const Dictionary& selectedLang, const std::string& text);
  std::string SayIdEn(const std::string& idtext, const std::string& entext) const;
  void Setlanguage(const std::string& langCode);
  void ResetLanguage();
  void WordDefine();

  // The text through the active service; unchanged when no service is active yet, so a scene
  // started on its own (a test, a development start) still shows its English texts.
  static std::string translate(const std::string& text);
  // The same without a copy: the dictionary's entry, or `text` itself when it stays as it is.
  static const std::string& translated(const std::string& text);
};

}  // namespace rc
