/*
 * Reads a simulated network's four options from text settings and refuses any value that is not
 * wholly valid. The two readers write their output only on success and fill the message only when
 * the caller passed somewhere to put it.
 */
#include "platform/ads/simulated_ad_options.hpp"

#include <charconv>
#include <cmath>

#include "platform/system/settings.hpp"

namespace rc {

namespace {

bool read_flag(const Settings& s, const std::string& key, bool& out, std::string* error) {
  const std::string v = s.value(key);
  if (v == "0" || v == "1") {
    out = v == "1";
    return true;
  }
  if (error) *error = "Setting " + key + " must be 0 or 1, not \"" + v + "\"";
  return false;
}

bool read_seconds(const Settings& s, const std::string& key, double& out, std::string* error) {
  const std::string v = s.value(key);
  double d = 0.0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  // The whole text must be used up: "2.5" is taken, while "2.5s" and an empty text are refused.
  // from_chars also accepts "inf" and "nan", which must not become a delay.
  if (ec == std::errc() && end == v.data() + v.size() && std::isfinite(d) && d >= 0.0 && d <= 3600.0) {
    out = d;
    return true;
  }
  if (error) *error = "Setting " + key + " must be a number of seconds from 0 to 3600, not \"" + v + "\"";
  return false;
}

}  // namespace

bool read_simulated_ad_options(const Settings& settings, const std::string& prefix, SimulatedAdOptions& out,
                               std::string* error) {
  // Reading stops at the first bad value, so the message names that one. Options before it are
  // already written: with a bad .delay, fill and fail_show have their new values.
  return read_flag(settings, prefix + ".fill", out.fill, error) &&
         read_flag(settings, prefix + ".fail_show", out.fail_show, error) &&
         read_seconds(settings, prefix + ".delay", out.load_delay, error) &&
         read_seconds(settings, prefix + ".seconds", out.ad_seconds, error);
}

}  // namespace rc
