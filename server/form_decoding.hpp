// The fields of a query string or an application/x-www-form-urlencoded body.
#pragma once

#include <optional>
#include <string_view>

#include "server/reply.hpp"

namespace rcserver {

// Adds the "name=value" pairs of `text` (separated by "&", "+" for a blank, %XX escapes) to
// `fields`; false, with `fields` partly filled, when an escape is malformed.
bool decode_fields(std::string_view text, Fields& fields);

}  // namespace rcserver
