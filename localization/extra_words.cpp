/*
 * Looks up a game text in its own Indonesian table first and in GameLanguage's dictionary second,
 * and hands the English back unless "id" is selected. The English text itself is the key, so there
 * are no separate identifiers to keep in step. said does the work and returns a reference; say is
 * the same lookup with a copy.
 */
#include "localization/extra_words.hpp"

#include <unordered_map>

#include "localization/game_language.hpp"

namespace rc {

const std::vector<std::pair<std::string, std::string>>& ExtraWords::table() {
  // Keys must match the callers' texts to the last character. That includes the trailing space of
  // pieces such as "Mode ", to which a caller adds a number, and the single "…" character as
  // against three dots. Changing the English in one place only makes the lookup miss, and the
  // player then sees the dictionary's "Untranslated".
  static const std::vector<std::pair<std::string, std::string>> words = {
      {"Throttle / Rudder", "Gas / Kemudi"},
      {"Pitch / Roll", "Angguk / Guling"},
      {"Pitch / Rudder", "Angguk / Kemudi"},
      {"Throttle / Roll", "Gas / Guling"},
      {"Paused", "Jeda"},
      {"Resume", "Lanjut"},
      {"Restart", "Ulangi"},
      {"Menu", "Menu"},
      {"Settings", "Pengaturan"},
      {"Language", "Bahasa"},
      {"Show the tips again", "Tampilkan tips lagi"},
      {"Motor starting…", "Menyalakan motor…"},
      {"Sound", "Suara"},
      {"Controls", "Kontrol"},
      {"Master volume", "Volume utama"},
      {"Motor volume", "Volume mesin"},
      {"Effects volume", "Volume efek"},
      {"Music", "Musik"},
      {"Transmitter", "Pemancar"},
      {"Left-handed", "Kidal"},
      {"Stick expo", "Expo tuas"},
      {"Turn assist", "Bantuan belok"},
      {"On", "Nyala"},
      {"Off", "Mati"},
      {"Mode ", "Mode "},
      {"Close", "Tutup"},
      {"Play Mission ", "Jalankan Misi "},
      {"Push the throttle up and let go: it stays where you leave it.",
       "Dorong gas ke atas lalu lepaskan: gas tetap di tempatnya."},
      {"Slide the throttle sideways to turn.", "Geser gas ke samping untuk berbelok."},
      {"Pull the stick down to climb, push it up to dive.",
       "Tarik tuas ke bawah untuk naik, dorong ke atas untuk turun."},
      {"Rings ", "Cincin "},
      {"Speed ", "Kecepatan "},
      {"Height ", "Tinggi "},
      {"Mission ", "Misi "},
      {"Time used: ", "Waktu terpakai: "},
      {"Time left: ", "Sisa waktu: "},
      {"Rings reached: ", "Cincin dicapai: "},
      {"Best time: ", "Waktu terbaik: "},
      {"No best time yet", "Belum ada waktu terbaik"},
      {"New record!", "Rekor baru!"},
      {"Total of best times: ", "Jumlah waktu terbaik: "},
      {"Coins earned: ", "Koin didapat: "},
      {"Flight time: ", "Lama terbang: "},
      {"Next Mission", "Misi Berikutnya"},
      {"Fly Again", "Terbang Lagi"},
      {"All missions done!", "Semua misi selesai!"},
      {"Fly any mission again from the list.", "Terbangkan lagi misi mana pun dari daftar."},
      {"Missions", "Daftar Misi"},
      {"Locked", "Terkunci"},
      {"Back", "Kembali"},
      {"Top speed", "Kecepatan"},
      {"Climb", "Menanjak"},
      {"Turn rate", "Belok"},
      {"Last flown", "Terakhir diterbangkan"},
      {"Save file", "Berkas simpanan"},
      {"Your save file was damaged; ", "Berkas simpananmu rusak; "},
      {" entries were recovered.", " data berhasil dipulihkan."},
      {"Watch replay", "Tonton ulang"},
      {"Replay", "Ulangan"},
      {"End of the flight", "Akhir penerbangan"},
      {"-10 s", "-10 dtk"},
      {"View", "Tampilan"},
      {"Leave", "Keluar"},
      {"Pause", "Jeda"},
      {"Ghost flight", "Bayangan"},
      {"Points", "Poin"},
      {"Watch a Video to get 100 Coins", "Tonton Video Untuk 100 Koin"},
      {"Loading...", "Memuat..."},
      {"Change nickname", "Ganti nama panggilan"},
      {"Choose your nickname", "Pilih nama panggilanmu"},
      {"Nickname", "Nama panggilan"},
      {"No internet connection", "Tidak ada koneksi internet"},
      {"This game needs an internet connection while ads are on.",
       "Game ini butuh koneksi internet selama iklan aktif."},
      {"Remove the ads in the coin shop to play without a connection.",
       "Hapus iklan di toko koin untuk bermain tanpa koneksi."},
      {"Try Again", "Coba Lagi"},
      {"Coins still needed: ", "Koin yang masih kurang: "},
  };
  return words;
}

// The copy makes the result independent of the argument, so this is the one to use when the text
// is kept or joined with more: "Play Mission " becomes "Jalankan Misi ", and the caller appends
// the 3.
std::string ExtraWords::say(const std::string& text) { return said(text); }

// The reference may be to the argument itself, so a result for a temporary string lasts only as
// long as that temporary. Use it within the same expression or call say.
const std::string& ExtraWords::said(const std::string& text) {
  // A missing GameLanguage counts as English, so texts can be asked for before it is activated.
  if (!GameLanguage::gl || GameLanguage::gl->currentLanguage != "id") return text;
  // Built from the table on the first Indonesian lookup and kept until the program ends, which
  // keeps the returned references valid. It gives a hashed lookup in place of a walk through the
  // list for texts shown every frame.
  static const std::unordered_map<std::string, std::string> indonesian(table().begin(), table().end());
  // This table wins when a text is in both places, so an entry added here hides the dictionary's.
  if (auto it = indonesian.find(text); it != indonesian.end()) return it->second;
  return GameLanguage::translated(text);
}

}  // namespace rc
