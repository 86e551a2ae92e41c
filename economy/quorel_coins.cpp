#include "economy/quorel_coins.hpp"

#include <charconv>
#include <limits>
#include <string_view>

#include "economy/quorel_player_prefs.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/system/printable.hpp"

namespace rc {

namespace {

constexpr const char* kKeyPrefix = "QuorelCoins-";

// A balance that would leave 32 bits stops at the end of the range instead of wrapping round.
int clamp_to_int(std::int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

std::optional<int> parse_int32(const std::string& s) {
  int v = 0;
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || ptr != end || s.empty()) return std::nullopt;
  return v;
}

}  // namespace

void QuorelCoins::describe(Schema<QuorelCoins>& s) {
  s.field("initcoin", &QuorelCoins::initcoin)
      .field("gotcoindisplay", &QuorelCoins::gotcoindisplay)
      .field("appuniqueid", &QuorelCoins::appuniqueid);
}

void QuorelCoins::on_activate() {
  engine().keep_alive(object());
  cc.set(this);
  start_routine(InitQuorelCoin());
}

const std::string& QuorelCoins::CoinKey() {
  if (key_.empty() && QuorelPlayerPrefs::me) {
    QuorelPlayerPrefs::me->Encrypt(kKeyPrefix, key_.storage());
    key_.storage() += appuniqueid;
  }
  return key_;
}

void QuorelCoins::AddCoin(int newcoin) {
  currentearnedcoin = newcoin;
  if (gotcoindisplay)
    engine().instantiate(*gotcoindisplay.prototype);
  else
    engine().log().error("QuorelCoins has no gotcoindisplay template: the credit of " + std::to_string(newcoin) +
                         " shows no pop-up");
  change_balance(newcoin);
}

void QuorelCoins::SpendCoin(int amount) { change_balance(-std::int64_t{amount}); }

void QuorelCoins::change_balance(std::int64_t delta) {
  currentcoin = clamp_to_int(currentcoin + delta);
  SaveCoin();
}

void QuorelCoins::SaveCoin() {
  // Before the stored balance is read, saving would replace it with one counted from 0. The
  // balance starts at 0, so until then it holds just the changes, which the load adds on top.
  if (!loaded_) return;
  write_balance(currentcoin);
}

void QuorelCoins::write_balance(int value) {
  const std::string& key = CoinKey();
  if (key.empty()) {
    engine().log().error("QuorelCoins: no QuorelPlayerPrefs, the balance " + std::to_string(value) + " is not kept");
    return;
  }
  QuorelPlayerPrefs::me->Encrypt(TextPiece(value).view(), saved_.storage());
  engine().service<PrefStore>().set_string(key, saved_);
}

void QuorelCoins::ResetQuorelCoins() {
  write_balance(initcoin);
  currentcoin = initcoin;
  // The stored balance is known from now on: later changes are saved as they come.
  loaded_ = true;
}

Routine QuorelCoins::InitQuorelCoin() {
  co_await wait_seconds(1.0f);
  const std::string& key = CoinKey();
  if (key.empty()) {
    engine().log().error("InitQuorelCoin: no QuorelPlayerPrefs to read the balance from");
    co_return;
  }
  PrefStore& prefs = engine().service<PrefStore>();
  // What the first second credited and spent, counted from 0 (a reset meanwhile stored it all).
  const std::int64_t early = loaded_ ? 0 : currentcoin;
  if (prefs.has_key(key)) {
    const std::optional<std::string> plain = QuorelPlayerPrefs::me->Decrypt(prefs.get_string(key, ""));
    const std::optional<int> stored = plain ? parse_int32(*plain) : std::nullopt;
    if (plain && !stored)
      engine().log().error("InitQuorelCoin: format error: the stored balance \"" + printable(*plain) +
                           "\" is not a 32-bit whole number");
    if (!stored) {
      // The stored text stays and the balance counts from 0 until the next change saves. A change
      // made in the first second is such a change: it is saved now rather than lost.
      loaded_ = true;
      if (early != 0) SaveCoin();
      co_return;
    }
    currentcoin = *stored;
  } else {
    ResetQuorelCoins();
  }
  loaded_ = true;
  if (early != 0) {
    currentcoin = clamp_to_int(currentcoin + early);
    SaveCoin();
  }
}

}  // namespace rc
