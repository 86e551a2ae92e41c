#include "server/game_routes.hpp"

#include <regex>

namespace rcserver {
namespace {

using Kind = LatencyLog::Kind;
constexpr const char* kText = "text/plain; charset=utf-8";

Kind leaderboard_kind(const Fields& fields) {
  if (fields.count("loadplayers")) return Kind::List;
  if (fields.count("playerupdate")) return Kind::ScoreUpdate;
  return Kind::Registration;
}

// A Host header fit to build picture addresses from: a name or address and an optional port.
bool is_plain_host(std::string_view host) {
  static const std::regex pattern(R"(^(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9.-]+)(:[0-9]{1,5})?$)");
  return host.size() <= 255 && std::regex_match(host.begin(), host.end(), pattern);
}

// "<1 to 64 of a-z0-9>.png" or ".jpg": the names pictures are kept under.
bool is_picture_name(std::string_view name) {
  const auto dot = name.find('.');
  if (dot == 0 || dot > 64 || dot == std::string_view::npos) return false;
  const std::string_view ext = name.substr(dot + 1);
  if (ext != "png" && ext != "jpg") return false;
  for (const char c : name.substr(0, dot))
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

bool waits(Kind) { return true; }

// On SQLite a list reads the cached top and one row from a local file: quicker than the hand-over
// to a worker and back. Writes wait for their commit's sync; PostgreSQL for the network.
bool waits_unless_sqlite_list(Kind kind) { return kind != Kind::List; }

}  // namespace

RouteTable game_routes(Services& s, std::string public_url, std::string fallback_base) {
  using M = Route::Method;
  const bool sqlite = s.db.dialect() == Dialect::sqlite;
  auto ads_base = [public_url = std::move(public_url), fallback = std::move(fallback_base)](std::string_view host) {
    if (!public_url.empty()) return public_url;
    return is_plain_host(host) ? "https://" + std::string(host) : fallback;
  };
  std::vector<Route> routes{
      {M::Get, "/", always<Kind::Probe>, nullptr, "",
       [](const Request&) {
         return Reply{200, "rcflight-server\n", kText};
       }},
      {M::Post, "/anonleader/v2.php", leaderboard_kind, sqlite ? waits_unless_sqlite_list : waits, "",
       [&s](const Request& r) { return s.leaderboard.handle(r.fields, r.client); }},
      {M::Post, "/morbelquin/morbeladfeed.php", always<Kind::AdsFeed>, waits, "",
       [&s, ads_base](const Request& r) { return s.house_ads.handle(r.fields, ads_base(r.host)); }},
      {M::Get, "/ads/", always<Kind::AdPicture>, waits, "public, max-age=86400",
       [&s](const Request& r) {
         const std::string_view name = r.path.substr(5);
         return is_picture_name(name) ? s.house_ads.picture(std::string(name)) : Reply{404, "not found\n", kText};
       }},
      {M::Get, "/index.php", always<Kind::Presence>, waits, "",
       [&s](const Request& r) { return s.presence.handle(r.fields, r.client); }},
  };
  if (s.web) {
    // The page and the services on one origin; the files are read and compressed on a worker.
    routes.push_back({M::Get, "/play", always<Kind::WebFile>, nullptr, "", [](const Request&) {
                        Reply r{301, "moved to /play/\n", kText};
                        r.headers = {{"Location", "/play/"}};
                        return r;
                      }});
    routes.push_back({M::Get, "/play/", always<Kind::WebFile>, waits, "", [&s](const Request& r) {
                        return s.web->get(r.path.substr(6), r.accept_encoding, r.if_none_match);
                      }});
  }
  return RouteTable(std::move(routes));
}

}  // namespace rcserver
