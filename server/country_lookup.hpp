// Country of a client address from a GeoIP database in the legacy format (Debian's
// geoip-database: /usr/share/GeoIP/GeoIP.dat and GeoIPv6.dat).
#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace rcserver {

class CountryLookup {
 public:
  // No database: every address has an unknown country.
  CountryLookup();
  // Opens the IPv4 database at `path` and, when it exists, the IPv6 one beside it ("…v6.dat").
  explicit CountryLookup(const std::string& path);
  ~CountryLookup();
  CountryLookup(const CountryLookup&) = delete;
  CountryLookup& operator=(const CountryLookup&) = delete;

  // The two-letter country code in lower case, or empty when unknown.
  std::string country(const std::string& address) const;

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
  mutable std::mutex mutex_;
};

}  // namespace rcserver
