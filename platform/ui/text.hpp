#pragma once
// A UI text (UTF-8) drawn inside its object's rectangle.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"
#include "platform/system/text_pieces.hpp"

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

class Text final : public Component {
 public:
  std::string text;
  float fontSize = 14.0f;  // reference units
  vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
  std::string alignment = "upper left";
  bool raycastTarget = true;

  // A Text takes the storage of one destroyed before, so the words an alert or a pop-up made
  // during play writes into it fit without asking the heap; its destruction gives it back.
  Text();
  ~Text() override;
  // Keeps spare storage with room for an alert's words ready: called at the end of a scene
  // load's frame, since the scene's own Texts take the spares its load freed.
  static void stock_spares();
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  static void describe(Schema<Text>& s);

  // Before the first frame: reports an alignment it cannot read.
  void on_activate() override;

  void set_text(std::string t) { text = std::move(t); }
  // The text from `pattern` with each "{}" replaced by the next piece (a text or a whole number),
  // written over the Text's own storage: a readout changing every frame asks the heap for nothing
  // once its storage fits (a Text takes the storage of one destroyed before).
  template <class... Pieces>
  void set_format(std::string_view pattern, const Pieces&... pieces) {
    write_format(text, pattern, {TextPiece(pieces)...});
  }
  const std::string& get_text() const { return text; }
  // The parsed alignment; upper left when it cannot be read.
  TextAlignment align() const;

 private:
  struct Spares {
    std::vector<std::string> list;
    ~Spares();
  };
  static thread_local Spares spares_;
  // Set when this thread's spares are gone: a Text destroyed after that keeps nothing.
  static thread_local bool closed_;
};

}  // namespace rc
