/*
 * Runs the open leaderboard panel: shows the player's nickname and points, sends the score, then
 * fetches the list and fills it with rows. Activation leads through SubmitNewScore, InitCldb and
 * FetchLeaderboard, each starting the next. A player without a nickname gets the entry panel
 * instead, and NicknameInput later joins the same path through ReloadClp. `list_generation_` links
 * reloads with row building, so that rows of an older list stop being added.
 */
#include "online/quorel_leaderboard_panel.hpp"

#include "core/game_manager.hpp"
#include "economy/quorel_coins.hpp"
#include "online/leaderboard_row.hpp"
#include "online/leaderboard_service.hpp"
#include "platform/ui/text.hpp"

namespace rc {

namespace {

void set_text(const ObjectRef& o, std::string t) {
  if (Text* text = o ? o->get_component<Text>() : nullptr) text->set_text(std::move(t));
}

void show(const ObjectRef& o, bool on) {
  if (GameObject* g = o.get()) g->set_active(on);
}

// Searches the subtree, inactive objects included.
GameObject* find_below(GameObject& root, const std::string& name) {
  // Goes depth first: a child's whole subtree comes before the next child, so among equal names
  // the first in that order wins. The root's own name is not tested.
  for (const auto& c : root.children()) {
    if (c->name() == name) return c.get();
    if (GameObject* f = find_below(*c, name)) return f;
  }
  return nullptr;
}

}  // namespace

void QuorelLeaderboardPanel::describe(Schema<QuorelLeaderboardPanel>& s) {
  s.field("plc", &QuorelLeaderboardPanel::plc);
  s.field("sv", &QuorelLeaderboardPanel::sv);
  s.field("svparent", &QuorelLeaderboardPanel::svparent);
  s.field("loadingtext", &QuorelLeaderboardPanel::loadingtext);
  s.field("nicknameInputPanel", &QuorelLeaderboardPanel::nicknameInputPanel);
  s.field("username", &QuorelLeaderboardPanel::username);
  s.field("score", &QuorelLeaderboardPanel::score);
  s.operation("ReloadClp", &QuorelLeaderboardPanel::ReloadClp);
  s.operation("DestroyLeaderboard", &QuorelLeaderboardPanel::DestroyLeaderboard);
  // The scene's "ToggleGo" gives an object's name, so it is bound to the variant that looks the
  // name up in the panel.
  s.operation("ToggleGo", &QuorelLeaderboardPanel::ToggleGoNamed);
}

void QuorelLeaderboardPanel::on_activate() {
  if (!GameManager::gdt) {
    engine().log().error("The leaderboard panel needs an active GameManager");
    return;
  }
  QuorelGameData& gdt = *GameManager::gdt;
  set_text(username, gdt.nickname);
  // Points only rise here: with 100 in the record, 150 coins make it 150 and save it, while 80
  // coins change nothing. This comes before SubmitNewScore, whose form reads the points from the
  // record.
  if (QuorelCoins::cc && QuorelCoins::cc->currentcoin > gdt.poin) {
    gdt.poin = QuorelCoins::cc->currentcoin;
    if (GameManager::instance) GameManager::instance->SaveData();
  }
  set_text(score, std::to_string(gdt.poin));
  // Nothing is sent without a nickname; the list is first loaded when the registration calls
  // ReloadClp.
  if (gdt.nickname.empty()) {
    show(nicknameInputPanel, true);
    return;
  }
  show(nicknameInputPanel, false);
  show(svparent, false);
  start_routine(SubmitNewScore());
}

void QuorelLeaderboardPanel::ReloadClp() {
  // A FetchLeaderboard that is already adding rows compares this number after each pause and stops
  // once it has changed.
  ++list_generation_;
  show(svparent, false);
  show(loadingtext, true);
  if (sv)
    for (const auto& row : sv->children()) engine().destroy(*row);
  start_routine(InitCldb());
}

void QuorelLeaderboardPanel::DestroyLeaderboard() { engine().destroy(object()); }

void QuorelLeaderboardPanel::ToggleGo(GameObject* go) {
  if (!go) return;
  if (go->active_in_hierarchy())
    go->set_active(false);
  else
    go->set_active(true);
}

void QuorelLeaderboardPanel::ToggleGoNamed(const std::string& name) {
  GameObject* go = find_below(object(), name);
  if (!go) {
    engine().log().error("ToggleGo: no object named \"" + name + "\" in the leaderboard panel");
    return;
  }
  ToggleGo(go);
}

Routine QuorelLeaderboardPanel::SubmitNewScore() {
  if (!GameManager::gdt) co_return;
  const std::string* gamename = active_game_name(engine().log());
  if (!gamename) co_return;
  WebRequest req = post_to_leaderboard(engine(), score_update_form(*GameManager::gdt, *gamename));
  co_await req;
  // Tests only that a reply came, not what it says: an empty body still leads on to the list, a
  // failed request does not.
  if (leaderboard_reply(req, "SubmitNs Result : ", engine().log())) start_routine(InitCldb());
}

Routine QuorelLeaderboardPanel::InitCldb() {
  co_await wait_seconds(2.0);
  start_routine(FetchLeaderboard());
}

Routine QuorelLeaderboardPanel::InitCldb5s() {
  co_await wait_seconds(5.0);
  start_routine(FetchLeaderboard());
}

Routine QuorelLeaderboardPanel::FetchLeaderboard() {
  if (!GameManager::gdt) co_return;
  const std::string* gamename = active_game_name(engine().log());
  if (!gamename) co_return;
  WebRequest req = post_to_leaderboard(engine(), player_list_form(*GameManager::gdt, *gamename));
  co_await req;
  // Checked before the view switches, so a failed fetch leaves the loading text and the list as
  // they were; leaderboard_reply is called here just to log the failure.
  if (!req.done() || !req.result().ok()) {
    leaderboard_reply(req, "FetchLeaderboard Result : ", engine().log());
    co_return;
  }
  show(svparent, true);
  show(loadingtext, false);
  // The request is known to have succeeded at this point, so `body` holds a value when it is
  // dereferenced below.
  const auto body = leaderboard_reply(req, "FetchLeaderboard Result : ", engine().log());
  if (!plc || !sv) {
    engine().log().error("The leaderboard panel has no row template or no list");
    co_return;
  }
  PlayerList list = read_player_list(*body, GameManager::gdt->playerid);
  if (list.dropped)
    engine().log().error("FetchLeaderboard: the list has more than " + std::to_string(kMaxListRows) + " rows; " +
                         std::to_string(list.dropped) + " were dropped");
  // A row costs tens of microseconds (a copy of the template and its texts): a long list is
  // built a few rows a frame, so that its frames stay smooth.
  const std::uint64_t list_generation = list_generation_;
  for (std::size_t i = 0; i < list.rows.size(); ++i) {
    // The first kRowsPerFrame rows are added at once and the first pause comes just before the
    // next one; `i > 0` avoids a pause before row 0.
    if (i > 0 && i % kRowsPerFrame == 0) {
      co_await next_frame();
      // A reload emptied the list meanwhile: the rest of these rows would land in the new list.
      if (list_generation != list_generation_ || !sv) co_return;
    }
    add_row(list.rows[i]);
  }
}

// Registers the nickname already in the record, without points, and hands the service's answer to
// GameManager.
Routine QuorelLeaderboardPanel::SubmitInitialData() {
  if (!GameManager::gdt) co_return;
  const std::string* gamename = active_game_name(engine().log());
  if (!gamename) co_return;
  WebRequest req = post_to_leaderboard(engine(), registration_form(*GameManager::gdt, *gamename));
  co_await req;
  const auto body = nickname_reply(req, "SubmitInitialData Result : ", engine().log());
  if (body && GameManager::instance) GameManager::instance->SetNickname(*body);
}

void QuorelLeaderboardPanel::add_row(const LdbRow& row) {
  // Made inside the list, so it ends up as its last child; the list lays it out.
  GameObject* obj = engine().instantiate(*plc.prototype, sv.get());
  if (!obj) return;
  if (LdbPlayerInfo* info = obj->get_component<LdbPlayerInfo>()) {
    // Set straight after instantiation, well before the row's own routine reads it half a second
    // later.
    info->flagid = row.flag;
    set_text(info->nickname, row.nickname);
    set_text(info->score, row.points);
    // The highlight is hidden in the template, so other rows need no call.
    if (row.own) show(info->green, true);
  }
  // Gives the row scale 1 relative to the list, whatever scale it had after being instantiated
  // there.
  obj->transform().local_scale = vec3(1.0f);
}

}  // namespace rc
