// What a nickname may look like on the leaderboard, and when two nicknames count as one.
//
// A nickname must not pass for another player's: characters that show nothing or turn the text
// around are removed, look-alike forms are folded (NFKC), and uniqueness is judged on a key that
// one name shares with every name that reads the same (case, confusable letters from other
// scripts). The key is ICU's confusable skeleton of the case-folded name.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct USpoofChecker;

namespace rcserver {

class NicknameRules {
 public:
  static constexpr std::size_t kMaxUnits = 17;  // UTF-16 units, the game's own count
  static constexpr std::size_t kMinUnits = 3;
  static constexpr int kMaxMarksPerLetter = 2;

  NicknameRules();
  ~NicknameRules();
  NicknameRules(const NicknameRules&) = delete;
  NicknameRules& operator=(const NicknameRules&) = delete;

  // The nickname a registration asks for, as it will be stored and answered: bytes that are not
  // UTF-8 dropped; NFKC; control, format, default-ignorable, unassigned and private-use characters,
  // blank look-alikes, "," and "@" removed; every blank a plain space, runs of them one, none at
  // the ends; at most two combining marks on a letter; cut to 17 UTF-16 units between letters.
  // Empty when fewer than 3 units, or no letter or digit, remain. Cleaning a cleaned name changes
  // nothing.
  std::string clean(std::string_view requested) const;

  // The key under which a cleaned nickname is unique within a game.
  std::string skeleton(std::string_view nickname) const;

 private:
  struct CloseChecker {
    void operator()(USpoofChecker* checker) const;
  };
  std::unique_ptr<USpoofChecker, CloseChecker> checker_;
};

}  // namespace rcserver
