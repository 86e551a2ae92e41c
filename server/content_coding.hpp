// The parts of HTTP a file server negotiates: which content codings a client accepts, whether its
// cached copy is still the one served, and gzip for the files kept compressed.
#pragma once

#include <string>
#include <string_view>

namespace rcserver {

// Whether an Accept-Encoding value allows `coding` ("gzip", "br"): named or matched by "*" with a
// q-value above 0. An absent or empty header accepts no coding.
bool accepts_coding(std::string_view accept_encoding, std::string_view coding);

// Whether an If-None-Match value ("*", or a list of entity tags, weak or strong) names `etag`.
bool etag_matches(std::string_view if_none_match, std::string_view etag);

// `data` in the gzip format at the highest compression level.
std::string gzip(std::string_view data);

// A strong entity tag for `data`: part of its SHA-256 in hex, quoted.
std::string etag_of(std::string_view data);

}  // namespace rcserver
