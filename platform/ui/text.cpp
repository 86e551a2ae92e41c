/*
 * Parses alignment words and recycles the string storage of destroyed Texts. Each thread has its
 * own list of spare strings: the destructor adds to it, the constructor takes from it, and
 * stock_spares() tops it up. Once a thread's list is destroyed, closed_ makes all three leave it
 * alone.
 */
#include "platform/ui/text.hpp"

#include <cctype>

#include "platform/engine/engine.hpp"

namespace rc {

namespace {

// Moves `at` past the word only on a match, so the caller can try the next word from the same
// place. Only the text is lowered, so `word` must be given in lower case.
bool word_is(std::string_view s, std::size_t& at, std::string_view word) {
  if (s.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[at + i])) != word[i]) return false;
  at += word.size();
  return true;
}

}  // namespace

namespace {
constexpr std::size_t kSpareTexts = 64;
constexpr std::size_t kStockedTexts = 8, kStockedRoom = 128;
}  // namespace

thread_local Text::Spares Text::spares_;
// A plain bool has no destructor, so it can still be read after spares_ is destroyed at thread
// exit.
thread_local bool Text::closed_ = false;

Text::Spares::~Spares() { closed_ = true; }

Text::Text() {
  if (closed_ || spares_.list.empty()) return;
  text = std::move(spares_.list.back());
  spares_.list.pop_back();
  // A spare still holds the words of the Text that gave it up; clearing drops them but keeps the
  // room.
  text.clear();
}

void Text::stock_spares() {
  if (closed_) return;
  std::vector<std::string>& list = spares_.list;
  if (list.capacity() < kSpareTexts) list.reserve(kSpareTexts);
  // Strings already in the list count towards the eight and keep whatever room they came with.
  while (list.size() < kStockedTexts) {
    list.emplace_back();
    list.back().reserve(kStockedRoom);
  }
}

Text::~Text() {
  // A string no larger than the built-in buffer owns no heap storage worth keeping.
  if (closed_ || text.capacity() <= std::string().capacity()) return;
  std::vector<std::string>& list = spares_.list;
  // Reserving the full limit once means later returns do not regrow the list; when it is full, the
  // string is simply freed with its Text.
  if (list.capacity() == 0) list.reserve(kSpareTexts);
  if (list.size() < kSpareTexts) list.push_back(std::move(text));
}

std::optional<TextAlignment> parse_alignment(std::string_view s) {
  TextAlignment a{HAlign::Center, VAlign::Middle};
  bool h_seen = false, v_seen = false;
  std::size_t at = 0;
  while (at < s.size()) {
    if (s[at] == ' ' || s[at] == '-' || s[at] == '_') {
      ++at;
      continue;
    }
    // "center" and "middle" serve both directions: the first of them fills the part still open.
    if (word_is(s, at, "left"))
      a.h = HAlign::Left, h_seen = true;
    else if (word_is(s, at, "right"))
      a.h = HAlign::Right, h_seen = true;
    else if (word_is(s, at, "upper") || word_is(s, at, "top"))
      a.v = VAlign::Upper, v_seen = true;
    else if (word_is(s, at, "lower") || word_is(s, at, "bottom"))
      a.v = VAlign::Lower, v_seen = true;
    else if (word_is(s, at, "center") || word_is(s, at, "centre") || word_is(s, at, "middle")) {
      // Only the flags change, since both parts start out centred. In "upper center" the vertical
      // part is taken, so "center" claims the horizontal one; a centre word with both parts taken
      // is an error.
      if (!v_seen)
        v_seen = true;
      else if (!h_seen)
        h_seen = true;
      else
        return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return a;
}

void Text::describe(Schema<Text>& s) {
  s.field("text", &Text::text)
      // Glyphs are rasterised at this size times the screen's scale, in whole pixels.
      .field("fontSize", &Text::fontSize)
      .above(0)
      .max(1000)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment)
      .field("raycastTarget", &Text::raycastTarget);
}

void Text::on_activate() {
  if (!parse_alignment(alignment))
    engine().log().error("Text on " + object().name() + ": unknown alignment \"" + alignment + "\"");
}

// The fallback is the struct's own default, upper left, not the centred start that
// parse_alignment() uses for missing parts.
TextAlignment Text::align() const { return parse_alignment(alignment).value_or(TextAlignment{}); }

}  // namespace rc
