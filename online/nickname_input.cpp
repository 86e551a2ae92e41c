/*
 * Lets the player type or draw a nickname, checks its length and registers it with the leaderboard
 * service along with the points. SetNickname swaps the main view for the loading text and starts
 * SubmitInitialData. When a usable nickname comes back, that answer is shown and handed to
 * GameManager, the panel reloads its list and the main view returns.
 */
#include "online/nickname_input.hpp"

#include <vector>

#include "alerts/quorel_alert.hpp"
#include "core/game_manager.hpp"
#include "online/leaderboard_service.hpp"
#include "online/quorel_leaderboard_panel.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text.hpp"

namespace rc {

namespace {

void show(const ObjectRef& o, bool on) {
  if (GameObject* g = o.get()) g->set_active(on);
}

// Gives one more name than there are commas: "Adi,Ayu" gives two, and an empty list gives one
// empty name, so the result is never empty.
std::vector<std::string> split_names(const std::string& list) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = list.find(',', start);
    names.push_back(list.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return names;
    start = at + 1;
  }
}

}  // namespace

void NicknameInput::describe(Schema<NicknameInput>& s) {
  s.field("nicknameInput", &NicknameInput::nicknameInput);
  s.field("ldbNickname", &NicknameInput::ldbNickname);
  s.field("nicknameInputPanel", &NicknameInput::nicknameInputPanel);
  s.field("mainUi", &NicknameInput::mainUi);
  s.field("loadingText", &NicknameInput::loadingText);
  s.field("clp", &NicknameInput::clp);
  s.operation("AcakNama", &NicknameInput::AcakNama);
  s.operation("SetNickname", &NicknameInput::SetNickname);
}

void NicknameInput::on_activate() {
  InputField* field = nicknameInput ? nicknameInput->get_component<InputField>() : nullptr;
  if (field && GameManager::gdt) field->set_text(GameManager::gdt->nickname);
}

// Counts lead bytes and skips continuation bytes (binary 10xxxxxx). "é" is two bytes and counts 1;
// an emoji of four bytes starting with F0 counts 2, once in each test.
std::size_t NicknameInput::utf16_length(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) != 0x80) ++n;  // a character starts here
    if (c >= 0xF0) ++n;           // outside the basic plane: a surrogate pair
  }
  return n;
}

void NicknameInput::AcakNama() {
  InputField* field = nicknameInput ? nicknameInput->get_component<InputField>() : nullptr;
  if (!field) return;
  const std::vector<std::string> names = split_names(namabocil);
  field->set_text(names[std::size_t(engine().random().range(0, int(names.size())))]);
}

void NicknameInput::SetNickname() {
  InputField* field = nicknameInput ? nicknameInput->get_component<InputField>() : nullptr;
  if (!field) return;
  const std::string text = field->text();
  const std::size_t length = utf16_length(text);
  // Lengths 3 to 17 pass, the same range nickname_refusal applies to the service's answer; change
  // both together.
  if (length >= 18 || length <= 2) {
    if (!QuorelAlert::me) {
      engine().log().error("No QuorelAlert to refuse the nickname");
      return;
    }
    if (length >= 18)
      QuorelAlert::me->Alert("Terlalu panjang!", "Kepanjangan woi! Emangnya kereta!?");
    else
      QuorelAlert::me->Alert("Nickname apaan tuh?", "Yang bener dong nickname nya...");
    return;
  }
  show(loadingText, true);
  show(mainUi, false);
  start_routine(SubmitInitialData(text));
}

// The name is taken by value because the routine goes on after SetNickname has returned and its
// local text is gone.
Routine NicknameInput::SubmitInitialData(std::string newnickname) {
  if (!GameManager::gdt) co_return;
  const std::string* gamename = active_game_name(engine().log());
  if (!gamename) co_return;
  WebRequest req =
      post_to_leaderboard(engine(), registration_with_points_form(*GameManager::gdt, newnickname, *gamename));
  co_await req;
  const auto body = nickname_reply(req, "SubmitInitialData Result : ", engine().log());
  if (!body) co_return;
  show(nicknameInputPanel, false);
  // From here on the service's answer counts, not the typed name, since the two can differ.
  if (ldbNickname)
    if (Text* t = ldbNickname->get_component<Text>()) t->set_text(*body);
  if (GameManager::instance) GameManager::instance->SetNickname(*body);
  if (clp)
    if (auto* panel = clp->get_component<QuorelLeaderboardPanel>()) panel->ReloadClp();
  show(loadingText, false);
  show(mainUi, true);
}

}  // namespace rc
