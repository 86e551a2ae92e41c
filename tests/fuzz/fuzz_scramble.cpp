// The scrambled coin value: any stored text decodes without failing, and a text without the
// separator comes back from Encrypt and Decrypt as itself, part by part.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "economy/scramble_codec.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const rc::ScrambleCodec codec(rc::ScrambleCodec::shipped_definitions(), rc::ScrambleCodec::kDefaultSeparator);
  const char sep = rc::ScrambleCodec::kDefaultSeparator[0];
  std::vector<std::string> parts;
  const auto decoded = codec.decrypt(text, &parts);
  if (!decoded) std::abort();
  std::size_t separators = 0;
  for (char c : text) separators += c == sep;
  if (parts.size() != separators + 1) std::abort();

  std::string plain = text;
  std::erase(plain, sep);
  const std::string encoded = codec.encrypt(plain);
  std::string reused = "left over";
  codec.encrypt(plain, reused);
  if (reused != encoded) std::abort();
  const auto back = codec.decrypt(encoded);
  if (!back || *back != plain) std::abort();
  return 0;
}
