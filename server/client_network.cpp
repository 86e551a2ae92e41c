/*
 * Parses an address, clears the bits past a prefix length and prints the rest, so that addresses
 * of one network share one string. Both public functions go through cut and differ in their prefix
 * lengths and in what they return for text that does not parse.
 */
#include "server/client_network.hpp"

#include <arpa/inet.h>

#include <array>
#include <cstring>

namespace rcserver {
namespace {

// Keeps the first `bits` of the address (IPv4-mapped IPv6 addresses as IPv4) and writes it with
// its prefix length; false when `address` is no address.
bool cut(std::string_view address, int v4_bits, int v6_bits, std::string& out) {
  const std::string text(address);
  std::array<unsigned char, 16> bytes{};
  int family = AF_INET;
  int bits = v4_bits;
  if (inet_pton(AF_INET, text.c_str(), bytes.data()) != 1) {
    if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return false;
    static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::memcmp(bytes.data(), kMapped, sizeof kMapped) == 0) {
      std::memmove(bytes.data(), bytes.data() + 12, 4);
    } else {
      family = AF_INET6;
      bits = v6_bits;
    }
  }
  const int size = family == AF_INET ? 4 : 16;
  for (int i = 0; i < size; ++i) {
    // How many leading bits of this byte survive: for a /48, bytes 0 to 5 keep 8 and the others 0.
    // The cast then takes the low byte, 0xFF for 8 and 0x00 for 0.
    const int keep = std::max(0, std::min(8, bits - 8 * i));
    bytes[static_cast<std::size_t>(i)] &= static_cast<unsigned char>(0xFF00 >> keep);
  }
  char buffer[INET6_ADDRSTRLEN];
  if (!inet_ntop(family, bytes.data(), buffer, sizeof buffer)) return false;
  out = std::string(buffer) + "/" + std::to_string(bits);
  return true;
}

}  // namespace

std::string stored_network(std::string_view address) {
  std::string out;
  return cut(address, 24, 48, out) ? out : "unknown";
}

std::string limit_key(std::string_view address) {
  std::string out;
  return cut(address, 32, 64, out) ? out : std::string(address);
}

}  // namespace rcserver
