// Content files: broken files are refused with their file and JSON path; templates expand.
#include "platform/content/content_loader.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/engine.hpp"

namespace rc {
namespace {

// Runs load_content over small JSON folders written to a temporary directory and checks either the
// exact error messages or the object tree that comes out. Plane is the component that the content
// refers to: its fields cover numbers, a list, an object reference, a template reference and a
// call, so that each kind of value can be given wrongly. The fixture registers Plane, creates the
// folders and keeps the Resources that a load fills. A test writes its scenes and templates first,
// then calls load, and looks into resources only once the returned error list is empty.
struct Plane : Component {
  float rate = 15;
  float divider = 1;
  int count = 0;
  std::vector<float> weights;
  ObjectRef target;
  TemplateRef spawn;
  CallBinding onClick;
  static void describe(Schema<Plane>& s) {
    s.field("rate", &Plane::rate).field("target", &Plane::target).field("spawn", &Plane::spawn);
    s.field("onClick", &Plane::onClick);
    // The lower limit of divider is exclusive, so 0 is refused, while count accepts both of its
    // ends: 1 and 8 pass and 9 does not.
    s.field("divider", &Plane::divider).above(0).field("count", &Plane::count).min(1).max(8);
    // On a list the limit holds for each element: [1, -0.5] is refused at weights/1, the index of
    // the bad element.
    s.field("weights", &Plane::weights).min(0);
    // Fly takes no argument and Choose takes a string, which is why a call of Choose with the
    // number 3 is refused while loading.
    s.operation("Fly", &Plane::Fly).operation("Choose", &Plane::Choose);
  }
  // Empty bodies are enough, since the tests look only at whether a call's operation name and
  // argument are accepted.
  void Fly() {}
  void Choose(std::string) {}
};

class ContentTest : public ::testing::Test {
 protected:
  ContentTest() {
    registry.add<Plane>("Plane");
    // The process id keeps test processes that run at the same time out of each other's files; the
    // removal that follows clears what an earlier process with the same id may have left.
    dir = std::filesystem::temp_directory_path() / ("rc_content_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "resources" / "Airplanes");
  }
  ~ContentTest() override { std::filesystem::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a load
  // reads it. An existing file is replaced, but a missing folder is not created, so the folder
  // must exist first.
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  // Returns one message for each problem found; an empty list means that the content was accepted.
  std::vector<std::string> load() { return load_content(dir, registry, resources); }

  ComponentRegistry registry;
  Resources resources;
  std::filesystem::path dir;
};

// Each case overwrites the same scene file and must give exactly one error, so a single mistake
// may not set off further messages.
TEST_F(ContentTest, BrokenFilesAreRefusedWithFileAndPath) {
  struct Case {
    std::string scene;
    std::string expected;
  };
  // The number cases differ in who refuses them. 1e400 does not fit a double, so the JSON parser
  // stops without a path; 1e39 fits a double but not a float, so the loader names the field. The
  // two huge counts are the largest signed and unsigned 64-bit values; they fail the int range
  // before the limits of 1 to 8 matter. In the syntax error, 3:11 is line and column: three
  // spaces, "tag", a colon and a space put x in column 11.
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
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Plane", "spawn": {"template": "Jet"}}]}]}]})",
       "scenes/S.json: /objects/0/children/0/components/0/spawn: no template \"Jet\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Plane", "onClick": {"target": "A", "component": "Plane", "operation": "Land"}}]}]})",
       "scenes/S.json: /objects/0/components/0/onClick/operation: Plane has no operation \"Land\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Plane", "onClick": {"target": "A", "component": "Plane", "operation": "Choose", "argument": 3}}]}]})",
       "scenes/S.json: /objects/0/components/0/onClick/argument: wrong argument for Plane.Choose"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Plane", "onClick": {"target": "A", "when": 1}}]}]})",
       "scenes/S.json: /objects/0/components/0/onClick/when: unknown member of a call"},
      {R"({"objects": {"name": "A"}})", "scenes/S.json: /objects: must be an array"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"tag": "t"}]}]})",
       "scenes/S.json: /objects/0/children/1: an object needs a name"},
      {R"({"objects": [{"name": "A", "static": 1}]})", "scenes/S.json: /objects/0/static: static must be a boolean"},
      {R"({"objects": [{"name": "A", "colour": 1}]})",
       "scenes/S.json: /objects/0/colour: unknown member \"colour\" of an object"},
      {R"({"objects": [{"template": "Missing"}]})", "scenes/S.json: /objects/0/template: no template \"Missing\""},
      {"{\"objects\": [\n  {\"name\": \"A\",\n   \"tag\": x}]}",
       "scenes/S.json:3:11: not valid JSON: syntax error while parsing value - invalid literal; last read: "
       "'\"tag\": x'"},
      {R"({"objects": [{"name": "A"}, {"name": "B", "tag": "x", "tag": "y"}]})",
       "scenes/S.json: /objects/1/tag: the key \"tag\" is repeated"},
      // An empty file read past the start of its text.
      {"", "scenes/S.json: the file is empty"},
      {" \n", "scenes/S.json: the file is empty"},
      {R"({"objects": [{"name": "A", "position": [0, 1e400, 0]}]})",
       "scenes/S.json: not valid JSON: number overflow parsing '1e400'"},
      {R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})",
       "scenes/S.json: /objects/0/position: position holds too large a number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Plane", "rate": -1e39}]}]})",
       "scenes/S.json: /objects/0/components/0/rate: field \"rate\" of Plane is too large a number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Plane", "count": 9223372036854775807}]}]})",
       "scenes/S.json: /objects/0/components/0/count: field \"count\" of Plane must be a whole number from "
       "-2147483648 to 2147483647"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Plane", "count": 18446744073709551615}]}]})",
       "scenes/S.json: /objects/0/components/0/count: field \"count\" of Plane must be a whole number from "
       "-2147483648 to 2147483647"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Plane", "count": 9}]}]})",
       "scenes/S.json: /objects/0/components/0/count: field \"count\" of Plane must be from 1 to 8"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Plane", "divider": 0}]}]})",
       "scenes/S.json: /objects/0/components/0/divider: field \"divider\" of Plane must be above 0"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Plane", "weights": [1, -0.5]}]}]})",
       "scenes/S.json: /objects/0/components/0/weights/1: field \"weights\" of Plane must be at least 0"},
  };
  for (const auto& c : cases) {
    // Starts from empty resources, so that nothing loaded by an earlier case can satisfy a
    // reference in this one.
    resources = Resources();
    write("scenes/S.json", c.scene);
    const auto errors = load();
    // Stops the test before errors[0] is read from an empty list, and prints the scene to show
    // which case failed.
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
  // The rate comes from the template and the target from the scene, so finding both shows that the
  // two Plane entries were merged.
  const FieldValue* rate = o.components[0].find("rate");
  const FieldValue* target = o.components[0].find("target");
  ASSERT_TRUE(rate && target);
  EXPECT_EQ(std::get<float>(rate->value), 20.0f);
  // The reference uses the scene's new name, Mine, with the template's child, Wing, so it can only
  // be resolved against the expanded object.
  EXPECT_EQ(std::get<ObjectPath>(target->value).path, "Mine/Wing");
  // Children are appended, not merged: the template's Wing comes first and the scene's Tail
  // second.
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

// `levels` objects, each the only child of the one before.
std::string nested_objects(int levels) {
  // Builds both halves in step, so the brackets balance: 3 levels give two openings, the innermost
  // object and two closings. A count of 1 or less gives a single object.
  std::string open, close;
  for (int i = 1; i < levels; ++i) {
    open += R"({"name": "N", "children": [)";
    close += "]}";
  }
  return open + R"({"name": "N"})" + close;
}

bool has_error(const std::vector<std::string>& errors, const std::string& part) {
  return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(part) != e.npos; });
}

// Two limits are met in turn. An object level costs two JSON levels, the object and its children
// array, so 270 objects reach 3 + 2 * 269 = 541 levels, under 600 but over the 256 allowed for
// objects.
TEST_F(ContentTest, NestingDeeperThanTheLimitIsRefusedBeforeAnyWalkRecurses) {
  // 7000 levels overflowed the stack; 270 stay within the JSON limit and meet the object limit.
  write("scenes/Deep.json", R"({"objects": [)" + nested_objects(7000) + "]}");
  auto errors = load();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("scenes/Deep.json: /objects/0/children/0/children/0/"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("nested deeper than 600 levels"), std::string::npos) << errors[0];

  write("scenes/Deep.json", R"({"objects": [)" + nested_objects(270) + "]}");
  errors = load();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("objects nested deeper than 256 levels"), std::string::npos) << errors[0];

  // A template within the limit still may not carry a scene past it.
  write("resources/Tall.json", R"({"object": )" + nested_objects(200) + "}");
  std::string deep = nested_objects(100);
  // Only the innermost object closes right after its name, so this 13-character text occurs once.
  // The template takes its place at level 100, and its 200 levels then reach down to 299, past
  // 256.
  deep.replace(deep.rfind(R"({"name": "N"})"), 13, R"({"template": "Tall"})");
  write("scenes/Deep.json", R"({"objects": [)" + deep + "]}");
  errors = load();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/children/0: template \"Tall\" nests objects deeper than 256 levels here"),
            std::string::npos)
      << errors[0];
  // With the scene gone the template loads without error, which shows that its own 200 levels were
  // not the cause.
  std::filesystem::remove(dir / "scenes" / "Deep.json");
  EXPECT_TRUE(load().empty());
}

TEST_F(ContentTest, TemplateExpansionIsBoundedInObjects) {
  // Each template holds the previous one twice: 2^20 objects from 1.7 KB of text.
  write("resources/T0.json", R"({"object": {"name": "Leaf"}})");
  for (int i = 1; i <= 20; ++i)
    write("resources/T" + std::to_string(i) + ".json", R"({"object": {"name": "T", "children": [{"template": "T)" +
                                                           std::to_string(i - 1) + R"("}, {"template": "T)" +
                                                           std::to_string(i - 1) + R"("}]}})");
  write("scenes/S.json", R"({"objects": [{"template": "T20"}]})");
  const auto errors = load();
  ASSERT_EQ(errors.size(), 1u);
  // A template Tn holds 2 * T(n-1) + 1 objects, so T15 has 65535. In T16 the first child brings
  // the total to 65536 and the second to 131071, hence the error at children/1. T17 to T20 and the
  // scene build on T16 yet add no messages of their own.
  EXPECT_TRUE(has_error(errors,
                        "resources/T16.json: /object/children/1: template \"T15\" makes the file more than "
                        "100000 objects"))
      << errors[0];
}

TEST_F(ContentTest, ALongChainOfTemplatesLoads) {
  // Every level once, not once per ancestor: 400 templates, each the previous one plus a leaf.
  write("resources/C0.json", R"({"object": {"name": "C0"}})");
  for (int i = 1; i <= 400; ++i)
    write("resources/C" + std::to_string(i) + ".json", R"({"object": {"template": "C)" + std::to_string(i - 1) +
                                                           R"(", "name": "C)" + std::to_string(i) +
                                                           R"(", "children": [{"name": "Leaf"}]}})");
  write("scenes/S.json", R"({"objects": [{"template": "C400"}]})");
  ASSERT_TRUE(load().empty());
  const ObjectSpec& root = resources.scene("S")->roots.at(0);
  EXPECT_EQ(root.name, "C400");
  // Each template adds one Leaf beside those it inherits, so the tree is wide, not deep, and the
  // limit on object nesting is not touched.
  EXPECT_EQ(root.children.size(), 400u);
}

TEST_F(ContentTest, AnUnreadableFolderIsReportedWithItsPath) {
  write("scenes/S.json", R"({"objects": [{"name": "A"}]})");
  std::filesystem::create_directories(dir / "resources" / "Locked");
  std::filesystem::permissions(dir / "resources" / "Locked", std::filesystem::perms::none);
  // The child may run as another user, who must still be able to enter the content directory.
  std::filesystem::permissions(dir, std::filesystem::perms::all);
  // Root reads any folder; the load runs as an ordinary user then.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is changed first, because after setuid the process no longer has the right to
    // change it. Status 3 keeps a failed switch of user apart from a wrong load result, which
    // gives 1.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    const auto errors = load();
    // _exit skips destructors, so the child does not delete the directory that the parent still
    // uses. The result travels in the exit status, as a failed expectation in the child would not
    // be counted in the parent.
    _exit(errors.size() == 1 && has_error(errors, "resources/Locked: the folder cannot be read: Permission denied")
              ? 0
              : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Access is restored before the assertions, since a failing ASSERT returns at once and the
  // fixture's destructor must be able to open the folder to remove it.
  std::filesystem::permissions(dir / "resources" / "Locked", std::filesystem::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace rc
