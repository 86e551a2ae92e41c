#pragma once
// A UI text (UTF-8) drawn inside its object's rectangle.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

enum class HAlign { Left, Center, Right };
enum class VAlign { Upper, Middle, Lower };

struct TextAlignment {
  HAlign h = HAlign::Left;
  VAlign v = VAlign::Upper;
};

// Reads an alignment such as "upper left", "middle center", "lower right", "center" or
// "MiddleCenter" (case-insensitive; a missing part is the middle); null for an unknown word.
std::optional<TextAlignment> parse_alignment(std::string_view s);

class Text : public Component {
 public:
  std::string text;
  float fontSize = 14.0f;  // reference units
  vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
  std::string alignment = "upper left";
  bool raycastTarget = true;

  static void describe(Schema<Text>& s);

  // Before the first frame: reports an alignment it cannot read.
  void on_activate() override;

  void set_text(std::string t) { text = std::move(t); }
  const std::string& get_text() const { return text; }
  // The parsed alignment; upper left when it cannot be read.
  TextAlignment align() const;
};

}  // namespace rc
