#pragma once
// The leaderboard panel: the player's nickname and points on top, then, after the points are
// brought up to date on the service, one row per listed player. Without a nickname it shows
// the nickname entry first.
#include <cstdint>
#include <string>

#include "online/leaderboard_service.hpp"
#include "platform/engine/engine.hpp"

namespace rc {

class QuorelLeaderboardPanel : public Component {
 public:
  TemplateRef plc;        // one list row, carrying an LdbPlayerInfo
  ObjectRef sv;           // the rows' container
  ObjectRef svparent;     // the scrolling list, hidden while loading
  ObjectRef loadingtext;  // the loading indicator
  ObjectRef nicknameInputPanel;
  ObjectRef username;  // its Text shows the player's nickname
  ObjectRef score;     // its Text shows the player's points

  static void describe(Schema<QuorelLeaderboardPanel>& s);

  // Before the first frame: raises and shows the points, then asks for a nickname or sends them.
  void on_activate() override;

  void ReloadClp();
  void DestroyLeaderboard();
  // Hides `go` when it is shown, else makes it active.
  void ToggleGo(GameObject* go);
  // For buttons: the object of that name inside the panel.
  void ToggleGoNamed(const std::string& name);

  Routine SubmitNewScore();
  Routine InitCldb();
  Routine InitCldb5s();
  Routine FetchLeaderboard();
  Routine SubmitInitialData();

  // Rows of a list reply made in one frame.
  static constexpr std::size_t kRowsPerFrame = 50;

 private:
  void add_row(const LdbRow& row);
  std::uint64_t list_generation_ = 0;  // counts reloads: a list being built stops at one
};

}  // namespace rc
