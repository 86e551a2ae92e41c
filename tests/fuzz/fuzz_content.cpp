// A content file: read or refused with the file's name and a reason, never both or neither.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/content/content_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto json = rc::read_content_json(text, "scenes/F.json", error);
  if (json.has_value() == !error.empty()) std::abort();
  if (!json && !error.starts_with("scenes/F.json")) std::abort();
  // What was read is written and read again the same.
  if (json) {
    std::string again_error;
    const auto again = rc::read_content_json(json->dump(), "scenes/F.json", again_error);
    if (!again || *again != *json) std::abort();
  }
  return 0;
}
