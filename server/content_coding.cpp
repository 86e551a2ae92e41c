/*
 * Reads the two request headers that decide how a file is sent, and makes the compressed body and
 * the entity tag. Both header parsers cut one comma-separated element off the front of a view on
 * each pass until nothing is left, so they copy no text. The functions share no state; gzip and
 * etag_of throw std::runtime_error when their library call fails.
 */
#include "server/content_coding.hpp"

#include <openssl/evp.h>
#include <zlib.h>

#include <stdexcept>

namespace rcserver {
namespace {

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  // Blanks alone give an empty view; without this return, substr would get npos as its start and
  // throw.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool equal_no_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Setting bit 0x20 maps an ASCII capital to its small letter: 'G' (0x47) and 'g' (0x67) both
  // compare as 0x67.
  for (std::size_t i = 0; i < a.size(); ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  return true;
}

// The q-value of one element's parameters ("q=0.5"); 1 without one. A q of 0 means "not
// acceptable"; any malformed value counts as 0, so nothing unclear is sent compressed.
bool positive_q(std::string_view params) {
  while (!params.empty()) {
    const auto semi = params.find(';');
    const std::string_view param = trim(params.substr(0, semi));
    params = semi == std::string_view::npos ? std::string_view{} : params.substr(semi + 1);
    if (param.size() < 2 || (param[0] | 0x20) != 'q' || param[1] != '=') continue;
    const std::string_view value = param.substr(2);
    if (value.empty() || (value[0] != '0' && value[0] != '1')) return false;
    // Tells zero from positive without converting a number: 0.001 passes by its 1, while 0 and
    // 0.000 hold only zeros and dots.
    return value.find_first_not_of("0.") != std::string_view::npos;
  }
  return true;
}

}  // namespace

bool accepts_coding(std::string_view accept_encoding, std::string_view coding) {
  bool by_star = false, named = false, named_ok = false;
  while (!accept_encoding.empty()) {
    const auto comma = accept_encoding.find(',');
    const std::string_view element = accept_encoding.substr(0, comma);
    accept_encoding = comma == std::string_view::npos ? std::string_view{} : accept_encoding.substr(comma + 1);
    const auto semi = element.find(';');
    const std::string_view name = trim(element.substr(0, semi));
    const std::string_view params = semi == std::string_view::npos ? std::string_view{} : element.substr(semi + 1);
    if (equal_no_case(name, coding)) {
      named = true;
      named_ok = positive_q(params);
    } else if (name == "*") {
      by_star = positive_q(params);
    }
  }
  // An element naming the coding outranks the star wherever it stands: "gzip;q=0, *" refuses gzip
  // but allows br.
  return named ? named_ok : by_star;
}

bool etag_matches(std::string_view if_none_match, std::string_view etag) {
  while (!if_none_match.empty()) {
    const auto comma = if_none_match.find(',');
    std::string_view tag = trim(if_none_match.substr(0, comma));
    if_none_match = comma == std::string_view::npos ? std::string_view{} : if_none_match.substr(comma + 1);
    if (tag == "*") return true;
    // If-None-Match compares weakly: a weak tag of the same value matches.
    if (tag.starts_with("W/")) tag.remove_prefix(2);
    // The quotes are part of the comparison, so etag has to carry them, as the result of etag_of
    // does.
    if (tag == etag) return true;
  }
  return false;
}

std::string gzip(std::string_view data) {
  z_stream z{};
  // 15 window bits + 16: the gzip wrapper rather than zlib's.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("gzip: cannot start the compressor");
  // The worst-case size for this stream's settings, so that a single deflate call with Z_FINISH
  // has room to end the stream even when the data does not shrink.
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  // Ended before the result is checked, so the compressor's memory is freed on the failing path
  // too.
  deflateEnd(&z);
  if (result != Z_STREAM_END) throw std::runtime_error("gzip: compression failed");
  return out;
}

std::string etag_of(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr))
    throw std::runtime_error("etag: SHA-256 failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string tag = "\"";
  // The first 12 digest bytes (96 bits) give 24 hex digits, 26 characters with the quotes; a byte
  // 0xA7 is written as a7.
  for (unsigned int i = 0; i < 12 && i < length; ++i) {
    tag += kHex[digest[i] >> 4];
    tag += kHex[digest[i] & 15];
  }
  return tag + "\"";
}

}  // namespace rcserver
