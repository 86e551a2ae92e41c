// The mission courses as a person flies them: no ring asks for a sharper turn than a new player
// can hold with the rudder, and the first course keeps its rings off the runway.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/components/component_list.hpp"
#include "core/flight_mission.hpp"
#include "flight/rc_toy.hpp"
#include "platform/content/content_loader.hpp"

namespace rc {
namespace {

constexpr float kMaxTurnDegreesPerSecond = 8.5f;  // "about 8": a slow, steady rudder turn
constexpr float kRingOuterRadius = 4.6f;          // the checkpoint's torus: 8 m across, 1.2 m thick
constexpr float kRunwayTop = 0.2f;

float heading_degrees(vec3 from, vec3 to) { return std::atan2(to.x - from.x, to.z - from.z) * 57.29578f; }

float wrapped(float degrees) {
  while (degrees > 180.0f) degrees -= 360.0f;
  while (degrees < -180.0f) degrees += 360.0f;
  return degrees;
}

// Cruise speed at full throttle: the model caps the carried velocity at
// max(t × maxSpeed, minSpeed) × t and then adds one step's forward push of t × throttleRate.
float cruise_speed(const RCToy& toy) {
  const float t = 1.01f;
  return std::max(t * toy.maxSpeed, toy.minSpeed) * t + t * toy.throttleRate;
}

class CourseContentTest : public ::testing::Test {
 protected:
  CourseContentTest() {
    log.set_console(false);
    register_all_components(registry);
    errors = load_content(RC_SOURCE_DIR "/content", registry, resources);
  }

  struct Course {
    float speed = 0.0f;
    std::vector<vec3> points;  // the start, then the rings in flying order
  };
  // The layout's airplane and rings as placed, read without starting the flight.
  Course course(int mission) {
    engine = std::make_unique<Engine>(registry, resources, log, random);
    Course c;
    const Prototype* p = resources.find("Mission" + std::to_string(mission));
    if (!p) return c;
    GameObject* layout = engine->instantiate(*p);
    for (const auto& child : layout->children()) {
      if (const RCToy* toy = child->get_component<RCToy>()) {
        c.speed = cruise_speed(*toy);
        c.points.insert(c.points.begin(), child->transform().position());
      }
      if (child->get_component<FlightMission>())
        for (const auto& ring : child->children()) c.points.push_back(ring->transform().position());
    }
    return c;
  }

  Log log;
  Random random{3};
  ComponentRegistry registry;
  Resources resources;
  std::vector<std::string> errors;
  std::unique_ptr<Engine> engine;
};

TEST_F(CourseContentTest, NoRingNeedsASharperTurnThanAboutEightDegreesASecond) {
  ASSERT_TRUE(errors.empty()) << errors.front();
  for (int m = 1; m <= 6; ++m) {
    SCOPED_TRACE("Mission" + std::to_string(m));
    const Course c = course(m);
    ASSERT_GT(c.speed, 0.0f);
    ASSERT_GE(c.points.size(), 6u);
    for (std::size_t i = 1; i + 1 < c.points.size(); ++i) {
      // The turn from the leg into ring i to the leg out of it, flown along the leg out.
      const float turn = std::abs(
          wrapped(heading_degrees(c.points[i], c.points[i + 1]) - heading_degrees(c.points[i - 1], c.points[i])));
      const vec3 leg = c.points[i + 1] - c.points[i];
      const float seconds = std::sqrt(leg.x * leg.x + leg.z * leg.z) / c.speed;
      EXPECT_LE(turn / seconds, kMaxTurnDegreesPerSecond)
          << "into ring " << i + 1 << ": " << turn << " degrees in " << seconds << " s";
    }
  }
}

TEST_F(CourseContentTest, TheFirstCourseKeepsItsRingsOffTheRunway) {
  ASSERT_TRUE(errors.empty()) << errors.front();
  const Course c = course(1);
  ASSERT_GE(c.points.size(), 2u);
  for (std::size_t i = 1; i < c.points.size(); ++i)
    EXPECT_GT(c.points[i].y - kRingOuterRadius, kRunwayTop) << "ring " << i;
}

}  // namespace
}  // namespace rc
