/*
 * Runs each command directly on the stores over db_ and prints the outcome to out_, with lists as
 * tab-separated tables under a header row. Unusable input or a missing row is reported by throwing
 * std::invalid_argument; trouble reading or hashing a picture throws std::runtime_error. Commands
 * that change something validate first and print their confirmation only after the store has
 * accepted the change. Renaming and reverting share one path: derive the nickname's skeleton, ask
 * whether the name is taken, then call PlayerStore::set() with a word for the kind of change.
 */
#include "server/admin.hpp"

#include <openssl/evp.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "server/ad_store.hpp"
#include "server/nickname_rules.hpp"
#include "server/player_store.hpp"
#include "server/presence.hpp"
#include "server/text_rules.hpp"

namespace rcserver {
namespace {

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string read_picture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::string data;
  char buffer[65536];
  // The last, short chunk makes read() fail, yet gcount() still tells how much arrived. A file of
  // 70000 bytes gives 65536, then 4464 with a failed read, then 0, which ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    data.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Checked per chunk, so a huge file is given up at most one buffer past the limit. Exactly 1
    // MiB still passes.
    if (data.size() > Admin::kMaxPicture) throw std::runtime_error(path + " is larger than 1 MiB");
  }
  return data;
}

// Pictures are named by their content, so adding the same picture twice keeps one copy.
std::string content_name(const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("cannot hash the picture");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  // Keeps the first 12 of SHA-256's 32 bytes, two hex digits each, so a name has 24 characters. A
  // byte of 0xAF becomes "af".
  for (unsigned int i = 0; i < 12; ++i) {
    name += kHex[digest[i] >> 4];
    name += kHex[digest[i] & 15];
  }
  return name;
}

}  // namespace

void Admin::add_ad(const std::string& tag, const std::string& link, const std::string& image) {
  if (!is_valid_name(tag))
    throw std::invalid_argument("bad tag: 1 to 64 characters without , @ # or control characters");
  if (!is_valid_ad_url(link))
    throw std::invalid_argument("bad link: expected an absolute https URL without blanks or #");
  AdStore ads(db_);
  std::int64_t id = 0;
  if (image.starts_with("https://") || image.starts_with("http://")) {
    if (!is_valid_ad_url(image))
      throw std::invalid_argument("bad image: expected an absolute https URL without blanks or #");
    id = ads.add(tag, link, image, std::nullopt, now_ms());
  } else {
    AdImage picture{{}, read_picture(image)};
    std::string extension;
    // The type comes from the picture's leading bytes, so a file's own extension doesn't matter.
    // An empty file matches neither signature and is refused.
    if (picture.data.starts_with("\x89PNG\r\n\x1a\n")) {
      picture.content_type = "image/png";
      extension = ".png";
    } else if (picture.data.starts_with("\xFF\xD8\xFF")) {
      picture.content_type = "image/jpeg";
      extension = ".jpg";
    } else {
      throw std::invalid_argument(image + " is neither a PNG nor a JPEG picture");
    }
    const std::string path = "/ads/" + content_name(picture.data) + extension;
    // substr(5) drops "/ads/", leaving the bare name that image() looks up. When that picture is
    // already kept, the new ad only refers to its path and no data is passed to add().
    const bool kept = ads.image(path.substr(5)).has_value();
    id = ads.add(tag, link, path, kept ? std::nullopt : std::optional(picture), now_ms());
  }
  out_ << "added ad " << id << "\n";
}

void Admin::list_ads() {
  out_ << "id\ttag\tclicks\tlink\timage\n";
  // list() returns a vector of its own, so the rows outlive the temporary AdStore.
  for (const AdRow& ad : AdStore(db_).list())
    out_ << ad.id << '\t' << ad.tag << '\t' << ad.clicks << '\t' << ad.link << '\t' << ad.image << '\n';
}

void Admin::remove_ad(std::int64_t id) {
  if (!AdStore(db_).remove(id)) throw std::invalid_argument("no ad " + std::to_string(id));
  out_ << "removed ad " << id << "\n";
}

void Admin::list_players(const std::string& game) {
  out_ << "rank\tplayerid\tnickname\tpoints\tcountry\n";
  // The rank is the row's position in the order top() gives, so players with equal points still
  // get different ranks. The limit is the largest int, which in practice lists everyone.
  int rank = 0;
  for (const PlayerRow& p : PlayerStore(db_).top(game, std::numeric_limits<int>::max()))
    out_ << ++rank << '\t' << p.player_id << '\t' << p.nickname << '\t' << p.points << '\t' << p.country << '\n';
}

void Admin::rename_player(const std::string& game, const std::string& player_id, const std::string& nickname) {
  const NicknameRules rules;
  const std::string clean = rules.clean(nickname);
  // A nickname that cleaning would alter is refused, not quietly changed, and the message shows
  // the cleaned form so that it can be entered instead.
  if (clean.empty() || clean != nickname)
    throw std::invalid_argument("bad nickname: it would be stored as \"" + clean +
                                "\" (3 to 17 characters with a letter or digit, without , @, invisible characters, "
                                "outer or double blanks)");
  const std::string skeleton = rules.skeleton(nickname);
  PlayerStore players(db_);
  if (players.nickname_taken(game, nickname, skeleton, player_id))
    throw std::invalid_argument("the nickname " + nickname + " is taken in " + game + ", or one that reads like it");
  // A rename passes no points, unlike a revert, which passes both nickname and points. A false
  // result is reported as an unknown player.
  if (!players.set(game, player_id, nickname, skeleton, std::nullopt, now_ms(), "rename"))
    throw std::invalid_argument("no player " + player_id + " in " + game);
  out_ << "renamed player " << player_id << " to " << nickname << "\n";
}

void Admin::player_history(const std::string& player_id, const std::string& game) {
  const auto changes = PlayerStore(db_).history(player_id, game);
  // Thrown before the header row, so a failed lookup prints no empty table.
  if (changes.empty()) throw std::invalid_argument("no changes kept for player " + player_id);
  out_ << "time\tgame\tchange\tnickname\tpoints\tfrom\n";
  for (const PlayerChange& c : changes)
    out_ << utc_time_text(c.at_ms) << '\t' << c.game << '\t' << c.kind << '\t' << c.nickname << '\t' << c.points << '\t'
         << (c.network.empty() ? "-" : c.network) << '\n';
}

void Admin::revert_player(const std::string& player_id, std::string game, const std::string& to) {
  // The time is parsed before the database is asked, so a typing error costs no query.
  const auto to_ms = parse_utc_time(to);
  if (!to_ms) throw std::invalid_argument("bad time " + to + ": expected YYYY-MM-DDTHH:MM:SS[.mmm]Z (UTC)");
  PlayerStore players(db_);
  const auto changes = players.history(player_id, game);
  if (changes.empty()) throw std::invalid_argument("no changes kept for player " + player_id);
  // With an empty `game` the history can span several games, and a single time would not say which
  // one to revert. Comparing every change with the first finds any mix.
  for (const PlayerChange& c : changes)
    if (c.game != changes.front().game)
      throw std::invalid_argument("player " + player_id + " plays " + changes.front().game + " and " + c.game +
                                  ": give --game");
  // Fills in an empty `game` from the history, because the calls below need a definite one.
  game = changes.front().game;
  const PlayerChange* state = nullptr;
  // Later matches overwrite earlier ones, which relies on history() giving the oldest change
  // first. With changes at 100, 200 and 300 and a target of 250, the one at 200 stays. `state`
  // points into `changes`, so that vector must stay unmodified until the final message.
  for (const PlayerChange& c : changes)
    if (c.at_ms <= *to_ms) state = &c;
  if (!state)
    throw std::invalid_argument("nothing kept of player " + player_id + " at or before " + utc_time_text(*to_ms) +
                                "; the first change kept is at " + utc_time_text(changes.front().at_ms));
  // The old nickname may have gone to someone else since, so it passes the same check as a rename
  // before it is set.
  const std::string skeleton = NicknameRules().skeleton(state->nickname);
  if (players.nickname_taken(game, state->nickname, skeleton, player_id))
    throw std::invalid_argument("the nickname " + state->nickname + " is now held by another player of " + game +
                                ", or one that reads like it");
  if (!players.set(game, player_id, state->nickname, skeleton, state->points, now_ms(), "revert"))
    throw std::invalid_argument("no player " + player_id + " in " + game);
  out_ << "player " << player_id << " in " << game << " is " << state->nickname << " with " << state->points
       << " points again, as at " << utc_time_text(state->at_ms) << "\n";
}

void Admin::remove_player(const std::string& game, const std::string& player_id) {
  if (!PlayerStore(db_).remove(game, player_id)) throw std::invalid_argument("no player " + player_id + " in " + game);
  out_ << "removed player " << player_id << " from " << game << "\n";
}

void Admin::stats() {
  // now_ms is passed as a function, not called here, so Presence reads the time itself.
  const PresenceStats presence = Presence(db_, now_ms).stats();
  out_ << "online (pinged in the last 10 minutes)\n";
  if (presence.online.empty()) out_ << "  none\n";
  for (const auto& o : presence.online) out_ << "  " << o.trackid << '\t' << o.players << '\n';
  out_ << "pings per day\n";
  if (presence.daily.empty()) out_ << "  none\n";
  for (const auto& d : presence.daily) out_ << "  " << d.day << '\t' << d.trackid << '\t' << d.pings << '\n';
  out_ << "clicks per ad\n";
  const auto ads = AdStore(db_).list();
  if (ads.empty()) out_ << "  none\n";
  for (const AdRow& ad : ads) out_ << "  " << ad.id << '\t' << ad.tag << '\t' << ad.clicks << '\t' << ad.link << '\n';
}

}  // namespace rcserver
