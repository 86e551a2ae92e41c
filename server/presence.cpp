/*
 * Counts pings per tracking id and day, and notes when each client network was last seen. Requests
 * only add to totals in memory; a background thread swaps these out and writes them at intervals,
 * or sooner when many are pending. One mutex guards the pending totals, the prune time and the
 * stop flag, while a second, taken first, keeps flushes apart. Statistics come from the database,
 * so they leave out what is still pending.
 */
#include "server/presence.hpp"

#include <cstdio>
#include <iostream>

#include "server/client_network.hpp"
#include "server/text_rules.hpp"

namespace rcserver {

std::string utc_day(std::int64_t ms) {
  // floor rounds down to the day's start: 86399999 gives 1970-01-01 and 86400000 gives 1970-01-02.
  // The zero-padded text sorts like the dates, which pruning and the ordering in stats() rely on.
  const std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(
      std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(ms)));
  const std::chrono::year_month_day ymd(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return text;
}

Presence::Presence(Database& db, std::function<std::int64_t()> now_ms, PresenceSettings settings)
    : db_(db), now_ms_(std::move(now_ms)), settings_(settings), thread_([this] { loop(); }) {}

Presence::~Presence() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so that the thread cannot miss it between testing its condition and
    // falling asleep.
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  try {
    // Writes what is left once the thread has ended. An exception must not leave a destructor, so
    // it is logged instead.
    flush();
  } catch (const std::exception& e) {
    std::cerr << "rcflight-server: error: presence: " << e.what() << std::endl;
  }
}

Reply Presence::handle(const Fields& query, const Client& client) {
  const Form form(query);
  if (const std::string field = form.repeated(); !field.empty()) return bad_request("field " + field + " given twice");
  const std::string* trackid = form.get("property");
  if (!trackid) return bad_request("missing field property");
  if (!is_valid_name(*trackid)) return bad_request("bad property: expected a tracking id");
  const std::int64_t now = now_ms_();
  Key day{*trackid, utc_day(now)};
  Key seen{*trackid, stored_network(client.address)};
  bool early = false;
  {
    std::lock_guard lock(mutex_);
    // While the database is out of reach, what is pending is bounded: new keys wait for a write.
    if (pending_.size() < kMaxPending || (pending_.pings.contains(day) && pending_.last_seen.contains(seen))) {
      ++pending_.pings[std::move(day)];
      auto& last = pending_.last_seen[std::move(seen)];
      // The time was read before the lock, so a request with a later one may have come first.
      last = std::max(last, now);
    }
    early = pending_.size() >= kFlushEarly;
  }
  if (early) wake_.notify_all();
  return {200, "ok"};
}

void Presence::flush() {
  // Held through the database write, while mutex_ is held just for the swap and the merge, so
  // requests do not wait for the database.
  std::lock_guard writing(flush_mutex_);
  Pending taken;
  const std::int64_t now = now_ms_();
  std::int64_t prune_before = 0;
  {
    std::lock_guard lock(mutex_);
    std::swap(taken, pending_);
    if (now >= next_prune_) {
      // Widened to 64 bits first: 30 days are 2592000000 ms, more than a 32-bit int holds. A
      // prune_before of 0 means that no pruning is due.
      prune_before = now - std::int64_t{settings_.retention_days} * 24 * 60 * 60 * 1000;
      next_prune_ = now + kPruneEveryMs;
    }
  }
  if (taken.size() == 0 && prune_before == 0) return;
  try {
    write(taken, prune_before);
  } catch (...) {
    // Kept for the next write, added to what came meanwhile.
    std::lock_guard lock(mutex_);
    // Three failed pings plus two that came meanwhile make five; a key missing from the pending
    // maps starts at zero.
    for (auto& [key, pings] : taken.pings) pending_.pings[key] += pings;
    for (auto& [key, ms] : taken.last_seen) pending_.last_seen[key] = std::max(pending_.last_seen[key], ms);
    // The prune time was already moved on, so it is set back for the next flush to try again.
    if (prune_before != 0) next_prune_ = 0;
    throw;
  }
}

void Presence::write(const Pending& pending, std::int64_t prune_before) {
  db_.write([&](Connection& c) {
    // Adds to the stored count, because one day is spread over many flushes.
    for (const auto& [key, pings] : pending.pings)
      c.query(
          "INSERT INTO pings_daily (trackid, day, pings) VALUES ($1, $2, $3) "
          "ON CONFLICT (trackid, day) DO UPDATE SET pings = pings_daily.pings + excluded.pings",
          {key.first, key.second, std::to_string(pings)});
    for (const auto& [key, ms] : pending.last_seen)
      c.query(
          "INSERT INTO presence (trackid, client, last_seen) VALUES ($1, $2, $3) "
          "ON CONFLICT (trackid, client) DO UPDATE SET last_seen = "
          "CASE WHEN excluded.last_seen > presence.last_seen THEN excluded.last_seen ELSE presence.last_seen END",
          {key.first, key.second, std::to_string(ms)});
    if (prune_before != 0) {
      c.query("DELETE FROM presence WHERE last_seen < $1", {std::to_string(prune_before)});
      // The day that holds the limit is kept whole: a limit at 15:00 on 2024-03-10 deletes days up
      // to 2024-03-09.
      c.query("DELETE FROM pings_daily WHERE day < $1", {utc_day(prune_before)});
    }
  });
}

void Presence::loop() {
  std::unique_lock lock(mutex_);
  bool failed = false;
  while (!stopping_) {
    // After a failed write the next waits its turn, however much is pending.
    wake_.wait_for(lock, settings_.flush_every,
                   [&] { return stopping_ || (!failed && pending_.size() >= kFlushEarly); });
    // Leaves without writing; the destructor flushes after joining the thread.
    if (stopping_) break;
    // flush() locks mutex_ itself, and a std::mutex must not be locked twice by one thread.
    lock.unlock();
    failed = false;
    try {
      flush();
    } catch (const std::exception& e) {
      failed = true;
      std::cerr << "rcflight-server: error: presence: " << e.what() << std::endl;
    }
    lock.lock();
  }
}

PresenceStats Presence::stats() {
  const std::string since = std::to_string(now_ms_() - kOnlineWindowMs);
  return db_.read([&](Connection& c) {
    PresenceStats s;
    // There is one row per tracking id and client network, so clients sharing a stored network
    // count once, and an id with nobody online is absent.
    for (const Row& r : c.query(
             "SELECT trackid, COUNT(*) FROM presence WHERE last_seen > $1 GROUP BY trackid ORDER BY trackid", {since}))
      s.online.push_back({r[0], std::stoll(r[1])});
    for (const Row& r : c.query("SELECT trackid, day, pings FROM pings_daily ORDER BY day, trackid"))
      s.daily.push_back({r[0], r[1], std::stoll(r[2])});
    return s;
  });
}

}  // namespace rcserver
