// Text as the renderer reads it: UTF-8 decoded, broken bytes replaced.
#include "platform/render/text/utf8.hpp"

#include <gtest/gtest.h>

namespace rc {
namespace {

TEST(Utf8, DecodesAndReplacesBrokenBytes) {
  EXPECT_EQ(decode_utf8("a\xC3\xA9\xE2\x82\xAC"), (std::vector<char32_t>{U'a', U'\u00E9', U'\u20AC'}));
  EXPECT_EQ(decode_utf8("\xF0\x9F\x98\x80"), (std::vector<char32_t>{U'\U0001F600'}));
  EXPECT_EQ(decode_utf8("x\xC3"), (std::vector<char32_t>{U'x', U'\uFFFD'}));
  EXPECT_EQ(decode_utf8("\xFFz"), (std::vector<char32_t>{U'\uFFFD', U'z'}));
}

}  // namespace
}  // namespace rc
