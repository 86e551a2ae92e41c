// The route table of the game's server: leaderboard, house ads and their pictures, presence pings
// and the connectivity probe. A new address is one row here.
#pragma once

#include <string>

#include "server/route_table.hpp"
#include "server/services.hpp"

namespace rcserver {

// `fallback_base` ("https://host:port") builds the pictures' addresses when neither --public-url
// nor a usable Host header gives one.
RouteTable game_routes(Services& s, std::string public_url, std::string fallback_base);

}  // namespace rcserver
