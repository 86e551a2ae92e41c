/*
 * Stands in the `instance` slot from activation on, so that buttons and requests can find the
 * game's name and the panel template. Its routines share one course: stop without a player record,
 * post a form, wait, then read the reply through the leaderboard service's functions.
 */
#include "online/quorel_leaderboard.hpp"

#include "core/game_manager.hpp"
#include "online/leaderboard_service.hpp"

namespace rc {

void QuorelLeaderboard::describe(Schema<QuorelLeaderboard>& s) {
  s.field("gameUniqueName", &QuorelLeaderboard::gameUniqueName);
  s.field("leaderboardPanel", &QuorelLeaderboard::leaderboardPanel);
  s.operation("ShowLeaderboard", &QuorelLeaderboard::ShowLeaderboard);
  s.operation("SubmitNewScore", &QuorelLeaderboard::SubmitNewScore);
}

void QuorelLeaderboard::on_activate() { instance.set(this); }

void QuorelLeaderboard::ShowLeaderboard() {
  if (!leaderboardPanel) {
    engine().log().error("QuorelLeaderboard has no leaderboardPanel template");
    return;
  }
  engine().instantiate(*leaderboardPanel.prototype);
}

void QuorelLeaderboard::SubmitNewScore() { start_routine(SubmitNs()); }

Routine QuorelLeaderboard::SubmitNs() {
  if (!GameManager::gdt) co_return;
  WebRequest req = post_to_leaderboard(engine(), score_update_form(*GameManager::gdt, gameUniqueName));
  co_await req;
  // Called for its log line alone; the score's reply changes nothing in the game.
  leaderboard_reply(req, "SubmitNs Result : ", engine().log());
}

Routine QuorelLeaderboard::SubmitInitialData() {
  if (!GameManager::gdt) co_return;
  WebRequest req = post_to_leaderboard(engine(), registration_form(*GameManager::gdt, gameUniqueName));
  co_await req;
  const auto body = nickname_reply(req, "SubmitInitialData Result : ", engine().log());
  // The service's answer replaces the nickname that was sent; a failed or refused registration
  // leaves the record as it is.
  if (body && GameManager::instance) GameManager::instance->SetNickname(*body);
}

// Starts the registration as a routine of its own 1.5 seconds later and does not wait for its
// result.
Routine QuorelLeaderboard::InitCl() {
  co_await wait_seconds(1.5);
  start_routine(SubmitInitialData());
}

}  // namespace rc
