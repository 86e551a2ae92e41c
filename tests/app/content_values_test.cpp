// Values in the shipped components' fields that would break the game are refused at load.
#include <gtest/gtest.h>

#include "app/components/component_list.hpp"
#include "platform/content/content_loader.hpp"

namespace rc {
namespace {

// Loads the real content once, then feeds one-component prototypes, each with a single bad number,
// through the same registry and resources. Each parse must return null and report exactly one
// error naming the file, the JSON path and the allowed range.
TEST(ContentValuesTest, ValuesThatWouldBreakTheGameAreRefusedWithFileAndPath) {
  ComponentRegistry registry;
  register_all_components(registry);
  Resources shipped;
  ASSERT_TRUE(load_content(RC_SOURCE_DIR "/content", registry, shipped).empty());

  struct Case {
    std::string component;
    std::string expected;
  };
  // 3e38 still fits a float, so only the upper limit can refuse it; the two integers are the
  // largest signed and unsigned 64-bit values.
  const std::vector<Case> cases = {
      // liftDivider 0 turned the airplane's position into NaN, and the run still exited 0.
      {R"({"type": "RCToy", "liftDivider": 0})", "field \"liftDivider\" of RCToy must be above 0"},
      {R"({"type": "RCToy", "brakeDivider": -2})", "field \"brakeDivider\" of RCToy must be above 0"},
      {R"({"type": "RCToy", "onFlightBrakeDivider": 0})", "field \"onFlightBrakeDivider\" of RCToy must be above 0"},
      {R"({"type": "Text", "fontSize": 0})", "field \"fontSize\" of Text must be above 0 and at most 1000"},
      {R"({"type": "Text", "fontSize": 3e38})", "field \"fontSize\" of Text must be above 0 and at most 1000"},
      {R"({"type": "Terrain", "resolution": 9223372036854775807})",
       "field \"resolution\" of Terrain must be a whole number from -2147483648 to 2147483647"},
      {R"({"type": "Terrain", "seed": 18446744073709551615})",
       "field \"seed\" of Terrain must be a whole number from -2147483648 to 2147483647"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so the count below covers this parse alone.
    std::vector<std::string> errors;
    const std::string text = R"({"object": {"name": "P", "components": [)" + c.component + "]}}";
    EXPECT_EQ(parse_prototype(text, "resources/P.json", "P", false, registry, shipped, errors), nullptr);
    // Stops here on a wrong count, since errors[0] on an empty vector would be undefined
    // behaviour.
    ASSERT_EQ(errors.size(), 1u) << c.component;
    // The name starts at index 7; for liftDivider the closing quote is at 18, giving 11
    // characters.
    const std::string field = c.expected.substr(7, c.expected.find('"', 7) - 7);  // after 'field "'
    EXPECT_EQ(errors[0], "resources/P.json: /object/components/0/" + field + ": " + c.expected);
  }
}

}  // namespace
}  // namespace rc
