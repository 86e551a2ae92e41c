#pragma once
// The game's texts that the fixed dictionary of GameLanguage does not hold (pause panel, pad
// labels, tips, HUD readouts, result figures, mission list), with their Indonesian texts. The
// fixed dictionary stays as it is; these texts take the same road: English as written, the
// Indonesian text while "id" is selected.
#include <string>
#include <utility>
#include <vector>

namespace rc {

class ExtraWords {
 public:
  // The English texts and their Indonesian counterparts, in one table.
  static const std::vector<std::pair<std::string, std::string>>& table();
  // The text in the current language: while "id" is selected, the Indonesian text of this table
  // or, for a text the fixed dictionary holds, the dictionary's; otherwise the text unchanged.
  static std::string say(const std::string& text);
  // The same without a copy (texts shown every frame): the table's or the dictionary's entry,
  // or `text` itself.
  static const std::string& said(const std::string& text);
};

}  // namespace rc
