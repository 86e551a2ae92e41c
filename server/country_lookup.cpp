/*
 * Looks up countries in GeoIP databases loaded into memory, one for IPv4 and optionally one for
 * IPv6. Without handles, as after the default constructor, each lookup gives an empty string.
 */
#include "server/country_lookup.hpp"

#include <GeoIP.h>

#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace rcserver {

struct CountryLookup::Handles {
  ~Handles() {
    if (v4) GeoIP_delete(v4);
    if (v6) GeoIP_delete(v6);
  }
  GeoIP* v4 = nullptr;
  GeoIP* v6 = nullptr;
};

CountryLookup::CountryLookup(const std::string& path) : handles_(std::make_unique<Handles>()) {
  handles_->v4 = GeoIP_open(path.c_str(), GEOIP_MEMORY_CACHE | GEOIP_SILENCE);
  if (!handles_->v4) throw std::runtime_error("cannot open GeoIP database " + path);
  std::filesystem::path v6 = path;
  // The IPv6 file name is derived from the given one: "GeoIP.dat" becomes "GeoIPv6.dat" in the
  // same folder.
  v6.replace_filename(v6.stem().string() + "v6" + v6.extension().string());
  if (std::filesystem::exists(v6)) handles_->v6 = GeoIP_open(v6.c_str(), GEOIP_MEMORY_CACHE | GEOIP_SILENCE);
}

CountryLookup::CountryLookup() = default;
CountryLookup::~CountryLookup() = default;

std::string CountryLookup::country(const std::string& address) const {
  if (!handles_) return {};
  std::lock_guard lock(mutex_);
  // A colon marks an IPv6 address. If no IPv6 database was opened, code stays null and the country
  // is unknown.
  const bool v6 = address.find(':') != std::string::npos;
  const char* code = nullptr;
  if (v6 && handles_->v6)
    code = GeoIP_country_code_by_addr_v6(handles_->v6, address.c_str());
  else if (!v6)
    code = GeoIP_country_code_by_addr(handles_->v4, address.c_str());
  if (!code || std::char_traits<char>::length(code) != 2) return {};
  std::string out(code);
  // The cast matters because tolower is undefined for negative char values.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The legacy database marks anonymous proxies and regions with codes that have no flag.
  if (out == "a1" || out == "a2" || out == "o1" || out == "eu" || out == "ap" || out == "--") return {};
  return out;
}

}  // namespace rcserver
