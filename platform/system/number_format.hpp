#pragma once
// Whole numbers written for the player: the digit grouping of a locale, no decimals
// ("5,000" in English, "5.000" in Indonesian). An engine service: engine.service<NumberFormat>().
#include <cstdint>
#include <memory>
#include <string>

namespace rc {

class NumberFormat {
 public:
  // `locale` is a POSIX or BCP 47 name ("id_ID.UTF-8", "en-GB"); an empty, "C" or "POSIX"
  // name, or one the formatting library cannot use, formats as English.
  explicit NumberFormat(const std::string& locale);
  // The engine's default when the run registered none: English, the game's default language.
  template <class Engine>
  static std::unique_ptr<NumberFormat> make_fallback(Engine&) {
    return std::make_unique<NumberFormat>("en");
  }
  ~NumberFormat();
  NumberFormat(const NumberFormat&) = delete;
  NumberFormat& operator=(const NumberFormat&) = delete;

  // The locale in use, as a BCP 47 tag ("en", "id-ID").
  const std::string& locale() const { return tag_; }
  std::string grouped(std::int64_t n) const;
  // The same text written over `out`, whose storage is reused: formatting a balance or a
  // pop-up's amount during play allocates nothing.
  void grouped(std::int64_t n, std::string& out) const;

  // The player's locale from the environment: LC_ALL, then LC_NUMERIC, then LANG; the first
  // one set and not empty wins, as the C library picks the numeric locale.
  static std::string environment_locale();

 private:
  struct Rule;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string tag_;
};

}  // namespace rc
