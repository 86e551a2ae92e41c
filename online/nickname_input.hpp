#pragma once
// The nickname entry inside the leaderboard panel: a text input, a random-name button and a
// button that registers the typed name with the leaderboard service.
#include <string>
#include <string_view>

#include "platform/engine/engine.hpp"

namespace rc {

class NicknameInput : public Component {
 public:
  ObjectRef nicknameInput;  // carries the InputField
  ObjectRef ldbNickname;    // the panel's Text with the player's nickname
  ObjectRef nicknameInputPanel;
  ObjectRef mainUi;
  ObjectRef loadingText;
  ObjectRef clp;  // carries the QuorelLeaderboardPanel to reload
  // The random names, separated by ","; built in.
  static const std::string namabocil;

  static void describe(Schema<NicknameInput>& s);

  // Before the first frame: the input shows the record's nickname.
  void on_activate() override;

  void AcakNama();
  void SetNickname();
  Routine SubmitInitialData(std::string newnickname);

  // The length rule counts UTF-16 code units.
  static std::size_t utf16_length(std::string_view utf8);
};

}  // namespace rc
