/*
 * Keeps the selected language, stores it in the preferences and translates the fixed texts into
 * Indonesian. on_activate publishes the instance through gl, restores the stored language and
 * fills langID with WordDefine. After that, Say and the static translate and translated look up
 * English texts in langID while "id" is selected. The static pair also works without an instance
 * and then gives the text back unchanged.
 */
#include "localization/game_language.hpp"

#include <utility>

#include "platform/prefs/pref_store.hpp"
#include "platform/system/settings.hpp"

namespace rc {

namespace {
constexpr const char* kLanguageKey = "GameLanguage";
}  // namespace

void GameLanguage::describe(Schema<GameLanguage>& s) {
  s.field("currentLanguage", &GameLanguage::currentLanguage);
  s.operation("Setlanguage", &GameLanguage::Setlanguage);
  s.operation("ResetLanguage", &GameLanguage::ResetLanguage);
  s.operation("WordDefine", &GameLanguage::WordDefine);
}

void GameLanguage::on_activate() {
  engine().keep_alive(object());
  gl.set(this);
  PrefStore& prefs = engine().service<PrefStore>();
  // With nothing stored yet, ResetLanguage writes "en" as well as selecting it, so the key exists
  // from the next start on.
  if (prefs.has_key(kLanguageKey))
    currentLanguage = prefs.get_string(kLanguageKey, "en");
  else
    ResetLanguage();
  engine().log().info("Current language: " + currentLanguage);
  WordDefine();
}

// Only "id" leads to the dictionary; another code, even an unknown one, shows the English text.
std::string GameLanguage::Say(const std::string& text) const {
  if (currentLanguage == "id") return FindInDict(langID, text);
  return text;
}

// A missing key gives the word "Untranslated" and not the English text, so a gap shows on the
// screen.
std::string GameLanguage::FindInDict(const Dictionary& selectedLang, const std::string& text) {
  auto it = selectedLang.find(text);
  return it == selectedLang.end() ? "Untranslated" : it->second;
}

// Here the test is for "en", so a code that is neither "en" nor "id" gets the Indonesian text,
// while Say would leave it English.
std::string GameLanguage::SayIdEn(const std::string& idtext, const std::string& entext) const {
  return currentLanguage == "en" ? entext : idtext;
}

// Takes the code as given, without checking that it is known. It changes no text already on the
// screen: whoever shows one has to ask again, as PlayMissionLabel does by comparing the language
// each frame.
void GameLanguage::Setlanguage(const std::string& langCode) {
  engine().service<PrefStore>().set_string(kLanguageKey, langCode);
  currentLanguage = langCode;
}

void GameLanguage::ResetLanguage() { Setlanguage("en"); }

void GameLanguage::WordDefine() {
  // The domain becomes part of a key as well as of its translation, so a caller must build its
  // English sentence from the same setting or the lookup misses.
  const std::string domain = engine().service<Settings>().value("maker.domain");
  const std::pair<std::string, std::string> entries[] = {
      {"Main Menu", "Menu Depan"},
      {"Remove Ads", "Hapus Iklan"},
      {"Remove Ads Now", "Hapus Iklan Sekarang"},
      {"Ads removed.", "Iklan telah dihapus."},
      {"Pay with 5000 Quorel Coins to remove ads. You can watch a video ad to get some coins by clicking a button "
       "on bottom right corner.",
       "Hapus iklan dengan membayar 5000 Koin Quorel. Kamu bisa nonton iklan untuk dapatkan beberapa koin dengan "
       "mengklik tombol di kanan bawah."},
      {"Add More Coins", "Tambah Koin Lebih Banyak"},
      {"Watch Ad to get 100 Coins", "Tonton Iklan Untuk 100 Koin"},
      {"Watch Ad to get 200 Coins", "Tonton Iklan Untuk 200 Koin"},
      {"Ad has been watched. Try again after later...", "Iklan sudah ditonton. Coba lagi nanti...."},
      {"Visit " + domain + " for more info", "Kunjungi " + domain + " untuk info lebih lanjut"},
      {"* This product is only for single installation. Means if you uninstall this app you will lose the "
       "purchased feature.",
       "* Produk ini hanya berlaku untuk sekali instal. Artinya kalau app ini dihapus maka fitur ini juga terhapus."},
      {"You don't have enough coins.", "Koin kamu tidak cukup."},
      {"Submit", "Kirim"},
      {"Invalid Checkpoint! You need to reach the previous Checkpoint.",
       "Salah Checkpoint! Kamu harus mencapai Checkpoint yang sebelumnya terlebih dahulu."},
      {"Checkpoint ", "Checkpoint "},
      {" of ", " dari "},
      {" reached.", " telah dicapai."},
      {"Complete the mission in ", "Selesaikan misi dalam "},
      {"Time's Up!", "Waktunya Habis!"},
      {"Crashed!", "Kecelakaan!"},
      {"Mission Completed!", "Misi Usai!"},
      {"Play The Mission", "Jalankan Misi"},
      {"Free Flight", "Terbang Bebas"},
      {"Choose your Airplane", "Pilih Pesawatmu"},
      {"Watch Another Ad, get 150 Coins!", "Tonton iklan lagi untuk 150 Koin"},
      {"Leaderboard", "Papan Skor"},
      {"Save", "Simpan"},
      {"Random", "Acak"},
  };
  // A fresh dictionary each time; an insertion never replaces a key already there.
  Dictionary dict;
  // Should a key be listed twice, the first entry stays and the later one is ignored.
  for (const auto& [key, value] : entries) dict.emplace(key, value);
  // Replaces the whole dictionary at once. References that translated gave out earlier point into
  // the old one, so they must not be held across a call to WordDefine.
  langID = std::move(dict);
}

std::string GameLanguage::translate(const std::string& text) { return gl ? gl->Say(text) : text; }

// Gives the same text as translate but without a copy. The result refers to the caller's own
// string or to an entry of langID, so it is meant for use at once and not for keeping.
const std::string& GameLanguage::translated(const std::string& text) {
  if (!gl || gl->currentLanguage != "id") return text;
  // Static because a reference to it is returned; a local string would be gone by the time the
  // caller reads it.
  static const std::string untranslated = "Untranslated";
  const auto it = gl->langID.find(text);
  return it == gl->langID.end() ? untranslated : it->second;
}

}  // namespace rc
