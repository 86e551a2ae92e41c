// Content files: broken files are refused with their file and JSON path; templates expand.
#include "platform/content/content_loader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/engine.hpp"

namespace rc {
namespace {

struct Plane : Component {
  float rate = 15;
  GameObject* target = nullptr;
  TemplateRef spawn;
  CallBinding onClick;
  static void describe(Schema<Plane>& s) {
    s.field("rate", &Plane::rate).field("target", &Plane::target).field("spawn", &Plane::spawn);
    s.field("onClick", &Plane::onClick);
    s.operation("Fly", &Plane::Fly).operation("Choose", &Plane::Choose);
  }
  void Fly() {}
  void Choose(std::string) {}
};

class ContentTest : public ::testing::Test {
 protected:
  ContentTest() {
    registry.add<Plane>("Plane");
    dir = std::filesystem::temp_directory_path() / ("rc_content_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "resources" / "Airplanes");
  }
  ~ContentTest() override { std::filesystem::remove_all(dir); }
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  std::vector<std::string> load() { return load_content(dir, registry, resources); }

  ComponentRegistry registry;
  Resources resources;
  std::filesystem::path dir;
};

TEST_F(ContentTest, BrokenFilesAreRefusedWithFileAndPath) {
  struct Case {
    std::string scene;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "scenes/S.json: /objects/0/components/0/type: unknown component \"Nope\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Plane", "speed": 1}]}]})",
       "scenes/S.json: /objects/0/components/0/speed: unknown field \"speed\" of Plane"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Plane", "rate": "fast"}]}]})",
       "scenes/S.json: /objects/0/components/0/rate: field \"rate\" of Plane must be a number"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Plane", "target": {"ref": "C"}}]}]}]})",
       "scenes/S.json: /objects/0/children/0/components/0/target: no object \"C\" in this file"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Plane", "spawn": {"template": "Airplanes/Jet"}}]}]})",
       "scenes/S.json: /objects/0/components/0/spawn: no template \"Airplanes/Jet\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Plane", "onClick": {"target": "A", "component": "Plane", "operation": "Land"}}]}]})",
       "scenes/S.json: /objects/0/components/0/onClick/operation: Plane has no operation \"Land\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Plane", "onClick": {"target": "A", "component": "Plane", "operation": "Choose", "argument": 3}}]}]})",
       "scenes/S.json: /objects/0/components/0/onClick/argument: wrong argument for Plane.Choose"},
      {R"({"objects": [{"name": "A", "colour": 1}]})",
       "scenes/S.json: /objects/0/colour: unknown member \"colour\" of an object"},
      {R"({"objects": [{"template": "Missing"}]})", "scenes/S.json: /objects/0/template: no template \"Missing\""},
      {R"({"objects": [)", "scenes/S.json: not valid JSON"},
  };
  for (const auto& c : cases) {
    resources = Resources();
    write("scenes/S.json", c.scene);
    const auto errors = load();
    ASSERT_EQ(errors.size(), 1u) << c.scene;
    EXPECT_EQ(errors[0], c.expected);
  }
}

TEST_F(ContentTest, TemplateObjectsExpandWithOverridesAndAppendedParts) {
  write("resources/Airplanes/Trainer.json",
        R"({"object": {"name": "Trainer", "tag": "Plane", "position": [1, 1, 1],
            "components": [{"type": "Plane", "rate": 20}], "children": [{"name": "Wing"}]}})");
  write("scenes/S.json", R"({"objects": [{"template": "Airplanes/Trainer", "name": "Mine", "position": [5, 0, 0],
            "components": [{"type": "Plane", "target": {"ref": "Mine/Wing"}}], "children": [{"name": "Tail"}]}]})");
  ASSERT_TRUE(load().empty());
  const ObjectSpec& o = resources.scene("S")->roots.at(0);
  EXPECT_EQ(o.name, "Mine");
  EXPECT_EQ(o.tag, "Plane");
  EXPECT_EQ(o.position, vec3(5, 0, 0));
  ASSERT_EQ(o.components.size(), 1u);  // the Plane overrides the template's, field by field
  EXPECT_EQ(o.components[0].fields["rate"], 20);
  EXPECT_EQ(o.components[0].fields["target"]["ref"], "Mine/Wing");
  ASSERT_EQ(o.children.size(), 2u);
  EXPECT_EQ(o.children[1].name, "Tail");
  ASSERT_NE(resources.find("Airplanes/Trainer"), nullptr);
}

TEST_F(ContentTest, ATemplateThatIncludesItselfIsRefused) {
  write("resources/Loop.json", R"({"object": {"name": "L", "children": [{"template": "Loop"}]}})");
  const auto errors = load();
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("includes itself"), std::string::npos);
}

}  // namespace
}  // namespace rc
