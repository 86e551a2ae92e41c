/*
 * Records presence pings and sums them up. handle checks the request, then makes two upserts in
 * one write: a counter per tracking id and day, and a last-seen time per tracking id and address.
 * stats reads both tables back, counting an address as online by the age of its last ping.
 */
#include "server/presence.hpp"

#include <chrono>
#include <cstdio>

#include "server/text_rules.hpp"

namespace rcserver {

std::string utc_day(std::int64_t ms) {
  // floor rounds towards the past, so times before 1970 also land on the right day: -1 gives
  // 1969-12-31, and 86400000 gives 1970-01-02.
  const std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(
      std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(ms)));
  const std::chrono::year_month_day ymd(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return text;
}

Reply Presence::handle(const Fields& query, const Client& client) {
  const Form form(query);
  if (const std::string field = form.repeated(); !field.empty()) return bad_request("field " + field + " given twice");
  const std::string* trackid = form.get("property");
  if (!trackid) return bad_request("missing field property");
  if (!is_valid_name(*trackid)) return bad_request("bad property: expected a tracking id");
  // Read once, so the day counted and the last-seen time agree even around midnight.
  const std::int64_t now = now_ms_();
  db_.write([&](Connection& c) {
    c.query(
        "INSERT INTO pings_daily (trackid, day, pings) VALUES ($1, $2, 1) "
        "ON CONFLICT (trackid, day) DO UPDATE SET pings = pings_daily.pings + 1",
        {*trackid, utc_day(now)});
    // A repeated ping raises the daily count but only refreshes this row, so COUNT(*) in stats
    // counts addresses.
    c.query(
        "INSERT INTO presence (trackid, client, last_seen) VALUES ($1, $2, $3) "
        "ON CONFLICT (trackid, client) DO UPDATE SET last_seen = excluded.last_seen",
        {*trackid, client.address, std::to_string(now)});
  });
  return {200, "ok"};
}

PresenceStats Presence::stats() {
  // The comparison is strict: a ping exactly 600000 ms old is no longer online.
  const std::string since = std::to_string(now_ms_() - kOnlineWindowMs);
  return db_.read([&](Connection& c) {
    PresenceStats s;
    for (const Row& r : c.query(
             "SELECT trackid, COUNT(*) FROM presence WHERE last_seen > $1 GROUP BY trackid ORDER BY trackid", {since}))
      s.online.push_back({r[0], std::stoll(r[1])});
    for (const Row& r : c.query("SELECT trackid, day, pings FROM pings_daily ORDER BY day, trackid"))
      s.daily.push_back({r[0], r[1], std::stoll(r[2])});
    return s;
  });
}

}  // namespace rcserver
