#include "server/nickname_rules.hpp"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <stdexcept>

namespace rcserver {
namespace {

using icu::UnicodeString;

// Characters drawn as nothing although they are letters or symbols by their category.
bool is_blank_lookalike(UChar32 c) {
  return c == 0x2800 /* braille blank */ || c == 0x3164 || c == 0xFFA0 || c == 0x115F || c == 0x1160 /* fillers */;
}

bool is_removed(UChar32 c) {
  if (c == ',' || c == '@' || c == 0xFFFD || is_blank_lookalike(c)) return true;
  // Zero-width characters, joiners, variation selectors, tags, direction controls.
  if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return true;
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return true;
    default:
      return false;
  }
}

bool is_mark(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

// Removed characters dropped, every blank a plain space.
UnicodeString filtered(const UnicodeString& text) {
  UnicodeString out;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 c = text.char32At(i);
    if (is_removed(c)) continue;
    out.append(u_isUWhiteSpace(c) ? UChar32(' ') : c);
  }
  return out;
}

UnicodeString nfkc(const UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFKCInstance(status);
  UnicodeString out = U_SUCCESS(status) ? normalizer->normalize(text, status) : UnicodeString();
  if (U_FAILURE(status)) throw std::runtime_error(std::string("NFKC: ") + u_errorName(status));
  return out;
}

// At most kMaxMarksPerLetter marks after each letter; marks on nothing or on a blank dropped.
UnicodeString with_few_marks(const UnicodeString& text) {
  UnicodeString out;
  bool on_letter = false;
  int marks = 0;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 c = text.char32At(i);
    if (is_mark(c)) {
      if (on_letter && marks < NicknameRules::kMaxMarksPerLetter) {
        out.append(c);
        ++marks;
      }
      continue;
    }
    out.append(c);
    on_letter = c != ' ';
    marks = 0;
  }
  return out;
}

// Blanks trimmed and runs of them made one; cut before the letter (with its marks) that would pass
// the length.
UnicodeString trimmed_and_cut(const UnicodeString& text) {
  UnicodeString out;
  for (int32_t i = 0; i < text.length();) {
    int32_t end = text.moveIndex32(i, 1);
    while (end < text.length() && is_mark(text.char32At(end))) end = text.moveIndex32(end, 1);
    const bool blank = text.charAt(i) == ' ';
    const bool skip = blank && (out.isEmpty() || out.endsWith(UnicodeString(u' ')));
    if (!skip) {
      if (static_cast<std::size_t>(out.length() + end - i) > NicknameRules::kMaxUnits) break;
      out.append(text, i, end - i);
    }
    i = end;
  }
  while (out.endsWith(UnicodeString(u' '))) out.truncate(out.length() - 1);
  return out;
}

bool has_letter_or_digit(const UnicodeString& text) {
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
    if (u_isalnum(text.char32At(i))) return true;
  return false;
}

}  // namespace

void NicknameRules::CloseChecker::operator()(USpoofChecker* checker) const { uspoof_close(checker); }

NicknameRules::NicknameRules() {
  UErrorCode status = U_ZERO_ERROR;
  checker_.reset(uspoof_open(&status));
  if (U_FAILURE(status))
    throw std::runtime_error(std::string("cannot open ICU's spoof checker: ") + u_errorName(status));
}

NicknameRules::~NicknameRules() = default;

std::string NicknameRules::clean(std::string_view requested) const {
  // Bytes that are not UTF-8 come in as U+FFFD, which the filter drops.
  const UnicodeString text = UnicodeString::fromUTF8(icu::StringPiece(requested.data(), int32_t(requested.size())));
  // The second filter catches what NFKC makes of wide forms ("，" is ","); composing again after
  // dropping marks keeps the result unchanged by a second cleaning.
  const UnicodeString cleaned = trimmed_and_cut(nfkc(with_few_marks(filtered(nfkc(filtered(text))))));
  if (static_cast<std::size_t>(cleaned.length()) < kMinUnits || !has_letter_or_digit(cleaned)) return {};
  std::string out;
  cleaned.toUTF8String(out);
  return out;
}

std::string NicknameRules::skeleton(std::string_view nickname) const {
  UnicodeString key = UnicodeString::fromUTF8(icu::StringPiece(nickname.data(), int32_t(nickname.size())));
  // Twice: a skeleton may hold capitals again ("0" becomes "O").
  for (int pass = 0; pass < 2; ++pass) {
    key.foldCase();
    UErrorCode status = U_ZERO_ERROR;
    UnicodeString next;
    uspoof_getSkeletonUnicodeString(checker_.get(), 0, key, next, &status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("confusable skeleton: ") + u_errorName(status));
    key = next;
  }
  // A capital I reads as a small l, which folding alone keeps apart ("PayPaI", "Paypal").
  key.findAndReplace(UnicodeString(u'i'), UnicodeString(u'l'));
  std::string out;
  key.toUTF8String(out);
  return out;
}

}  // namespace rcserver
