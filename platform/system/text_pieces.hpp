#pragma once
// Lines written during play (an alert's words, a readout, a log line) from pieces: texts and
// whole numbers, joined or put into the "{}" of a pattern. They are written over a string whose
// storage is reused, so a line that fits asks the heap for nothing.
#include <charconv>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace rc {

// A text, a whole number in decimal digits, or a floating-point number in its shortest plain
// digits (a long timer reads "100000", never "1e+05").
class TextPiece {
 public:
  TextPiece(std::string_view text) : text_(text) {}  // NOLINT: pieces are given as they are
  TextPiece(const std::string& text) : text_(text) {}
  TextPiece(const char* text) : text_(text) {}
  template <std::integral N>
  requires(!std::same_as<N, bool> && !std::same_as<N, char>) TextPiece(N n)
      : digits_(std::size_t(std::to_chars(buf_, buf_ + sizeof buf_, n).ptr - buf_)) {}
  template <std::floating_point F>
  TextPiece(F x)
      : digits_(std::size_t(std::to_chars(buf_, buf_ + sizeof buf_, x, std::chars_format::fixed).ptr - buf_)) {}

  std::string_view view() const { return digits_ ? std::string_view(buf_, digits_) : text_; }

 private:
  std::string_view text_;
  char buf_[64] = {};  // room for any float in plain digits
  std::size_t digits_ = 0;
};

// Writes the pieces over `out`, one after another.
void write_pieces(std::string& out, std::initializer_list<TextPiece> pieces);
// Writes `pattern` over `out` with each "{}" replaced by the next piece; a "{}" past the last
// piece stays as it is, and pieces left over are left out.
void write_format(std::string& out, std::string_view pattern, std::initializer_list<TextPiece> pieces);

// A line of text kept and rewritten during play: it is made with room for `room` bytes, so
// writing a line that fits over it reuses that room.
class TextLine {
 public:
  static constexpr std::size_t kRoom = 128;
  explicit TextLine(std::size_t room = kRoom) { text_.reserve(room); }

  TextLine& operator=(std::string_view text) {
    text_.assign(text);
    return *this;
  }
  void write(std::initializer_list<TextPiece> pieces) { write_pieces(text_, pieces); }
  template <class... Pieces>
  void format(std::string_view pattern, const Pieces&... pieces) {
    write_format(text_, pattern, {TextPiece(pieces)...});
  }

  const std::string& str() const { return text_; }
  operator const std::string&() const { return text_; }  // NOLINT: reads as the text it holds
  bool empty() const { return text_.empty(); }
  // For a writer that writes over a string of its own (its storage is this line's).
  std::string& storage() { return text_; }

 private:
  std::string text_;
};

}  // namespace rc
