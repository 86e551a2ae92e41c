// Who a request comes from: the connection's peer, or, for a request through one of the listed
// proxies, the last X-Forwarded-For entry (the address that proxy saw).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/asio.hpp"

namespace rcserver {

class ClientAddresses {
 public:
  // `proxies` are addresses; throws std::invalid_argument naming one that is not.
  ClientAddresses(bool behind_proxy, const std::vector<std::string>& proxies);

  bool is_proxy(const asio::ip::address& peer) const;
  // `forwarded` is the X-Forwarded-For header, empty when absent.
  asio::ip::address client(const asio::ip::address& peer, std::string_view forwarded) const;

 private:
  bool behind_proxy_;
  std::vector<asio::ip::address> proxies_;
};

// IPv4 peers of a dual-stack socket arrive as ::ffff:a.b.c.d; they are the IPv4 address.
asio::ip::address plain_address(const asio::ip::address& address);

}  // namespace rcserver
