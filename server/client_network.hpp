// Client addresses as the server keeps them: stored only cut down to their network, so the
// database never holds a whole address; counted by rate limits at the size of one subscriber.
#pragma once

#include <string>
#include <string_view>

namespace rcserver {

// The address's /24 (IPv4) or /48 (IPv6), e.g. "203.0.113.0/24"; "unknown" for anything else.
std::string stored_network(std::string_view address);

// The whole IPv4 address, or the /64 of an IPv6 address (one subscriber's network, which a single
// client can pick addresses from at will); the text itself when it is neither.
std::string limit_key(std::string_view address);

}  // namespace rcserver
