#pragma once
// The coin wallet: the player's balance, kept scrambled in the preference store after every
// change, and a pop-up for every credit. It survives every scene load and loads the stored
// balance one second after it becomes active.
#include <cstdint>
#include <string>

#include "platform/engine/engine.hpp"
#include "platform/system/text_pieces.hpp"

namespace rc {

class QuorelCoins : public Component {
 public:
  inline static Slot<QuorelCoins> cc;

  int initcoin = 100;
  int currentcoin = 0;
  int currentearnedcoin = 0;
  bool adwatched = false;
  TemplateRef gotcoindisplay;
  std::string appuniqueid = "xxx";

  static void describe(Schema<QuorelCoins>& s);

  // Runs when the wallet becomes active: survives loads, takes the slot, starts the loading.
  void on_activate() override;

  void AddCoin(int newcoin);
  void SpendCoin(int amount);
  void SaveCoin();
  void ResetQuorelCoins();
  Routine InitQuorelCoin();

  // Scrambled "QuorelCoins-" followed by the plain appuniqueid; empty without the prefs layer.
  // Worked out once and kept.
  const std::string& CoinKey();
  // The stored balance has been read (or found unreadable): changes are saved from now on.
  bool loaded() const { return loaded_; }

 private:
  void change_balance(std::int64_t delta);
  void write_balance(int value);

  bool loaded_ = false;
  TextLine key_;
  TextLine saved_;  // the scrambled balance as written
};

}  // namespace rc
