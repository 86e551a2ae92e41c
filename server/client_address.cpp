/*
 * Works out which address a request counts as coming from. The forwarded header is believed only
 * when the connecting peer is a listed proxy; otherwise, or when the header is unusable, the
 * peer's own address stands. Every address goes through plain_address(), so the IPv4 and
 * IPv4-mapped IPv6 forms of one host compare equal.
 */
#include "server/client_address.hpp"

#include <algorithm>
#include <stdexcept>

namespace rcserver {

asio::ip::address plain_address(const asio::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
  return address;
}

ClientAddresses::ClientAddresses(bool behind_proxy, const std::vector<std::string>& proxies)
    : behind_proxy_(behind_proxy) {
  for (const std::string& p : proxies) {
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(p, ec);
    // A malformed entry stops construction, so a mistyped proxy isn't silently left out.
    if (ec) throw std::invalid_argument("--proxy expects an address, got " + p);
    proxies_.push_back(plain_address(address));
  }
}

bool ClientAddresses::is_proxy(const asio::ip::address& peer) const {
  return behind_proxy_ && std::find(proxies_.begin(), proxies_.end(), plain_address(peer)) != proxies_.end();
}

// For "a, b" from a listed proxy only "b" is parsed, after trimming blanks and tabs.
asio::ip::address ClientAddresses::client(const asio::ip::address& peer, std::string_view forwarded) const {
  if (forwarded.empty() || !is_proxy(peer)) return plain_address(peer);
  // Earlier entries are whatever the client claimed; the last one is what our proxy saw.
  if (const auto comma = forwarded.rfind(','); comma != std::string_view::npos) forwarded.remove_prefix(comma + 1);
  while (!forwarded.empty() && (forwarded.front() == ' ' || forwarded.front() == '\t')) forwarded.remove_prefix(1);
  while (!forwarded.empty() && (forwarded.back() == ' ' || forwarded.back() == '\t')) forwarded.remove_suffix(1);
  boost::system::error_code ec;
  const auto address = asio::ip::make_address(std::string(forwarded), ec);
  return ec ? plain_address(peer) : plain_address(address);
}

}  // namespace rcserver
