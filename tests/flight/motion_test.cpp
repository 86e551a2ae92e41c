// The scene motion helpers: a Rotator's per-frame turn about its own axes and the random
// draws of Rotator and RandomInitialRotation.
#include <fstream>
#include <sstream>

#include "app/components/component_list.hpp"
#include "flight/rotator.hpp"
#include "tests/platform/engine/engine_fixture.hpp"

namespace rc::test {
namespace {

// Each test loads its own scene from JSON text and reads the objects back by name.
class MotionTest : public EngineTest {
 protected:
  // Scene JSON names components by type, so the types are registered before any test loads a
  // scene.
  MotionTest() { register_all_components(registry); }
  // Loads the scene and runs one safe point but no frame, so a test first sees the state from
  // before any per-frame turn. A failed ASSERT here leaves only this helper, not the calling test.
  void load(const std::string& json) {
    add_scene("S", json);
    ASSERT_TRUE(engine().load_scene_now("S"));
    engine().run_safe_point();
  }
  // The name has to belong to an object in the loaded scene, because the result of find is
  // dereferenced directly.
  Transform& at(const char* name) { return engine().find(name)->transform(); }
};

// q and -q are the same rotation, hence the absolute value. The dot product is the cosine of half
// the angle between the two, so the default eps accepts a difference of about 1.6 degrees.
bool same_rotation(quat a, quat b, float eps = 1e-4f) { return std::abs(glm::dot(a, b)) > 1.0f - eps; }

TEST_F(MotionTest, RotatorTurnsItsSpeedPerFrameAboutItsOwnAxes) {
  // Tilted first, so a turn about the world's axes would show.
  load(R"({"objects": [
      {"name": "Y", "rotation": [30, 0, 10], "components": [{"type": "Rotator", "minVal": 5, "maxVal": 5, "rotateY": true}]},
      {"name": "XZ", "rotation": [0, 45, 0], "components": [{"type": "Rotator", "minVal": 2, "maxVal": 2, "rotateX": true, "rotateZ": true}]},
      {"name": "None", "components": [{"type": "Rotator"}]}]})");
  // These are copies, not references, so they still hold the starting rotations after the frames
  // below.
  const quat y0 = at("Y").local_rotation, xz0 = at("XZ").local_rotation, none0 = at("None").local_rotation;
  // With minVal equal to maxVal the random draw can only give 5, which makes the turns below
  // predictable.
  EXPECT_FLOAT_EQ(engine().find("Y")->get_component<Rotator>()->rSpeed, 5.0f);

  engine().frame(1.0 / 60);
  // Multiplying on the right applies the turn in the object's own axes; on the left it would be
  // about the parent's.
  EXPECT_TRUE(same_rotation(at("Y").local_rotation, y0 * glm::angleAxis(glm::radians(5.0f), vec3(0, 1, 0))));
  EXPECT_TRUE(same_rotation(at("XZ").local_rotation, xz0 * euler_to_quat(vec3(2, 0, 2))));

  // Per frame, not per second: 60 frames of a second turn 300 degrees, whatever the frame length.
  for (int i = 1; i < 60; ++i) engine().frame(i % 2 ? 1.0 / 60 : 1.0 / 20);
  // The loop adds 59 frames to the one above, and 60 * 5 = 300. The wider eps leaves room for
  // rounding that builds up over the frames.
  EXPECT_TRUE(same_rotation(at("Y").local_rotation, y0 * glm::angleAxis(glm::radians(300.0f), vec3(0, 1, 0)), 1e-3f));
  EXPECT_EQ(at("None").local_rotation, none0);  // no axis selected
}

TEST_F(MotionTest, RotationDrawsStayInRangeIncludingEqualBounds) {
  std::string objects;
  for (int i = 0; i < 40; ++i)
    objects += (i ? "," : "") + std::string(R"({"name": "R)") + std::to_string(i) +
               R"(", "components": [{"type": "Rotator", "minVal": 3, "maxVal": 7, "rotateY": true}]})";
  load(R"({"objects": [)" + objects +
       R"(, {"name": "Fixed", "components": [{"type": "Rotator", "minVal": -4, "maxVal": -4}]}]})");
  // Both start outside the range 3 to 7 on the far side, so the first draw replaces each of them.
  float lo = 100, hi = -100;
  for (int i = 0; i < 40; ++i) {
    const float s = engine().find("R" + std::to_string(i))->get_component<Rotator>()->rSpeed;
    lo = std::min(lo, s);
    hi = std::max(hi, s);
  }
  EXPECT_GE(lo, 3.0f);
  EXPECT_LE(hi, 7.0f);
  EXPECT_GT(hi - lo, 1.0f);  // drawn, not fixed
  // Equal bounds give exactly that value, a negative one included, and the speed is set even
  // though no axis is selected.
  EXPECT_FLOAT_EQ(engine().find("Fixed")->get_component<Rotator>()->rSpeed, -4.0f);
}

TEST_F(MotionTest, RandomInitialRotationDrawsOneAngleForEachSelectedAxisOnce) {
  load(R"({"objects": [
      {"name": "All", "components": [{"type": "RandomInitialRotation", "minVal": 10, "maxVal": 60,
                                       "rotateX": true, "rotateY": true, "rotateZ": true}]},
      {"name": "YOnly", "rotation": [0, 90, 0], "components": [{"type": "RandomInitialRotation", "minVal": 10, "maxVal": 60, "rotateY": true}]}]})");
  // No frame has run yet, so the angles must already be in place once the scene is loaded.
  const vec3 all = at("All").local_euler();
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_GE(all[axis], 10.0f - 1e-3f);
    EXPECT_LE(all[axis], 60.0f + 1e-3f);
  }
  EXPECT_FALSE(std::abs(all.x - all.y) < 1e-3f && std::abs(all.y - all.z) < 1e-3f);  // three draws, not one

  const vec3 y = at("YOnly").local_euler();
  EXPECT_NEAR(y.x, 0.0f, 1e-3f);
  EXPECT_NEAR(y.z, 0.0f, 1e-3f);
  // The draw is added to the placed heading: 90 + 10 = 100 at the least and 90 + 60 = 150 at the
  // most.
  EXPECT_GE(y.y, 100.0f - 1e-3f);  // turned from its own 90 degrees
  EXPECT_LE(y.y, 150.0f + 1e-3f);

  const quat once = at("All").local_rotation;
  // A component that turned every frame, as Rotator does, would change the rotation here.
  engine().frame(0.02);
  EXPECT_EQ(at("All").local_rotation, once);
}

// The shipped decorations: trees stand at random headings, the turbine's rotor turns every
// frame, the pilot's head follows the airplane and the sign faces the pilot.
TEST_F(MotionTest, DecorTemplateMovesAsPlaced) {
  std::ifstream f(std::string(RC_SOURCE_DIR) + "/content/resources/Flight/Decor.json");
  std::stringstream text;
  text << f.rdbuf();
  add_template("Flight/Decor", text.str());
  // The scene supplies the airplane and the PlayerCamLookTarget under it, which the head is
  // checked against below.
  load(R"({"objects": [{"name": "Airplane", "position": [0, 0.2, -170], "children": [
                         {"name": "PlayerCamLookTarget", "position": [0, 0.5, 1.5]}]},
                       {"template": "Flight/Decor"}]})");
  EXPECT_TRUE(log.entries().empty()) << log.entries().front().text;

  const GameObject* trees = engine().find("Trees");
  // An ASSERT, because the next check reads child 0 and child 1.
  ASSERT_GE(trees->children().size(), 2u);
  EXPECT_NE(trees->child(0)->transform().local_rotation, trees->child(1)->transform().local_rotation);

  const quat rotor = at("Rotor").local_rotation;
  engine().frame(1.0 / 60);
  EXPECT_NE(at("Rotor").local_rotation, rotor);

  // A reference, so it reads the head as it stands after the frame above.
  const Transform& head = at("Head");
  const vec3 to_airplane = glm::normalize(at("PlayerCamLookTarget").position() - head.position());
  // For unit vectors the dot product is the cosine of the angle between them, so this allows less
  // than one degree.
  EXPECT_GT(glm::dot(head.forward(), to_airplane), 0.9999f);
  const Transform& sign = at("AirfieldSign");
  const vec3 to_pilot = glm::normalize(at("PlayerFoot").position() - sign.position());
  EXPECT_GT(glm::dot(sign.forward(), to_pilot), 0.9999f);
}

}  // namespace
}  // namespace rc::test
