// Checks and clean-ups for the texts that clients and the maker send to the server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rcserver {

// True when `text` is well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

// True when `text` holds a C0 or C1 control character or DEL (decoded as UTF-8).
bool has_control_chars(std::string_view text);

// Length in UTF-16 code units, as the game counts a nickname's length; `text` must be valid UTF-8.
std::size_t utf16_length(std::string_view text);

// `base` with a numeric suffix, the base cut so the whole stays within 17 UTF-16 units.
std::string nickname_with_suffix(std::string_view base, int suffix);

// A whole number from 0 to 2147483647 written in plain decimal digits; nothing otherwise.
std::optional<std::int64_t> parse_whole_number(std::string_view text);

// A player id: 1 to 16 decimal digits.
bool is_valid_player_id(std::string_view text);

// A game name or tracking id: 1 to 64 bytes of valid UTF-8 without control characters, ",", "@" or "#".
bool is_valid_name(std::string_view text);

// An absolute https URL without control characters, blanks or "#" (which separates an ad's fields).
bool is_valid_ad_url(std::string_view url);

// A time in milliseconds since 1970 as UTC text, "2027-01-03T23:05:09.123Z".
std::string utc_time_text(std::int64_t ms);

// The time of a text "YYYY-MM-DDTHH:MM:SS" with optional ".mmm" and "Z" (UTC); nothing otherwise.
std::optional<std::int64_t> parse_utc_time(std::string_view text);

}  // namespace rcserver
