// The leaderboard's answer to a registration: one that passes as a nickname prints as itself in
// the log, and any answer prints as one line of bounded length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/leaderboard_service.hpp"
#include "platform/system/printable.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const std::string shown = rc::printable(reply);
  if (shown.find_first_of("\n\r\x1b") != std::string::npos) std::abort();
  if (shown.size() > 4 * rc::kPrintableBytes + 32) std::abort();
  if (rc::printable(shown, shown.size()) != shown) std::abort();
  if (rc::nickname_refusal(reply).empty() && (reply.empty() || shown != reply)) std::abort();
  return 0;
}
