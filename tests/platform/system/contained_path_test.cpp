// Content names its pictures by paths inside the content folder; nothing else is read.
#include "platform/system/contained_path.hpp"

#include <gtest/gtest.h>

namespace rc {
namespace {

TEST(ContainedPathTest, OnlyPathsThatStayInsideTheFolderAreTaken) {
  struct Case {
    const char* relative;
    const char* expected;  // null: refused
  };
  const Case cases[] = {
      {"UI/knob", "/c/UI/knob"},
      {"UI/../flags/id.png", "/c/flags/id.png"},
      {"./UI/knob", "/c/UI/knob"},
      {"/etc/passwd", nullptr},
      {"../secret.png", nullptr},
      {"UI/../../secret.png", nullptr},
      {"..", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const auto got = contained_path("/c", c.relative);
    if (c.expected) {
      ASSERT_TRUE(got) << c.relative;
      EXPECT_EQ(got->string(), c.expected);
    } else {
      EXPECT_FALSE(got) << c.relative;
    }
  }
}

}  // namespace
}  // namespace rc
