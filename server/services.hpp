// What the server's addresses answer from: the database and the services on top of it.
#pragma once

#include <memory>

#include "server/country_lookup.hpp"
#include "server/database.hpp"
#include "server/house_ads.hpp"
#include "server/http_server.hpp"
#include "server/leaderboard.hpp"
#include "server/presence.hpp"
#include "server/web_files.hpp"

namespace rcserver {

// Builds the database first and then the services that answer from it, all from one set of server
// options.
struct Services {
  Services(const ServerOptions& o, std::size_t db_connections, LatencyLog* timings)
      : db(o.db, db_connections, o.wal_limit_mib * 1024 * 1024, timings),
        leaderboard(db, o.now_ms, {o.registrations_per_minute, o.updates_per_minute}),
        house_ads(db),
        presence(db, o.now_ms, {.retention_days = o.presence_days}),
        countries(o.geoip_file.empty() ? std::make_unique<CountryLookup>()
                                       : std::make_unique<CountryLookup>(o.geoip_file)),
        web(o.web_dir.empty() ? nullptr : std::make_unique<WebFiles>(o.web_dir)) {}
  // Must stay the first member: members are constructed in declaration order and destroyed in
  // reverse, so the services given a reference to it go first, and Presence can still write its
  // pending pings through it from its destructor.
  Database db;
  Leaderboard leaderboard;
  HouseAds house_ads;
  Presence presence;
  std::unique_ptr<CountryLookup> countries;
  std::unique_ptr<WebFiles> web;  // null without --web
};

}  // namespace rcserver
