#pragma once
// Reads the JSON text of one content file more strictly than a plain parse: a key repeated in
// one JSON object is refused (a plain parse keeps the last one and loses the other without a
// word), nesting deeper than kMaxJsonDepth is refused before anything walks the tree, and a
// syntax error is placed by line and column.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace rc {

// Arrays and objects inside each other, counted from the file's outer object. Deep enough for
// the deepest object nesting the loader takes (kMaxObjectDepth, about two JSON levels each).
inline constexpr int kMaxJsonDepth = 600;

// The parsed text, or null with one message in `error`: "source:line:column: ..." for a syntax
// error, "source: /json/path: ..." for a repeated key or too deep a nesting.
std::optional<nlohmann::json> read_content_json(const std::string& text, const std::string& source, std::string& error);

}  // namespace rc
