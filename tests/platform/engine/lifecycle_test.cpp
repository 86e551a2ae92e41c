// Activation, frame order, destruction, scene loads and class-wide slots.
#include "tests/platform/engine/engine_fixture.hpp"

namespace rc::test {
namespace {

// Three recorders, of which only a and a1 start out active: B is an inactive root, so its hooks
// stay silent until something switches it on.
constexpr const char* kTwoObjects = R"({"objects": [
  {"name": "A", "components": [{"type": "Recorder", "label": "a"}],
   "children": [{"name": "A1", "components": [{"type": "Recorder", "label": "a1"}]}]},
  {"name": "B", "active": false, "components": [{"type": "Recorder", "label": "b"}]}
]})";

TEST_F(EngineTest, ActivationRunsOnceInCreationOrderAndOnlyForActiveObjects) {
  add_scene("S", kTwoObjects);
  ASSERT_TRUE(engine().load_scene_now("S"));
  // The parent comes before its child, and each component gets activate and enable as a pair, not
  // all activations first and all enables after.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:activate", "a:enable", "a1:activate", "a1:enable"}));

  g_calls.clear();
  // The pointer is taken while A is still active, since find could not return it after the next
  // statement.
  GameObject* a = engine().find("A");
  a->set_active(false);
  EXPECT_EQ(engine().find("A"), nullptr);  // find skips inactive objects
  // Only A was switched off, yet a1 is disabled too: a child counts as inactive while its parent
  // is.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:disable", "a1:disable"}));

  // Re-activation enables again; the inactive object's component is activated when its object
  // becomes active.
  g_calls.clear();
  // roots() lists inactive objects as well, which is how B is reached here. The recorders under A
  // were activated before, so they only get enable, while b gets both hooks for the first time.
  for (GameObject* r : engine().roots()) r->set_active(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:enable", "a1:enable", "b:activate", "b:enable"}));
}

// Creates an object in the middle of the update batch and logs whether its new component was
// activated on the spot. The done flag limits this to the first update, so the second frame shows
// only the new object's own calls.
class Spawner : public Component {
 public:
  static void describe(Schema<Spawner>&) {}
  bool done = false;
  void update() override {
    if (done) return;
    done = true;
    GameObject& o = engine().create_object("late");
    auto& r = o.add_component<Recorder>();
    // The label can still be set after add_component because activation waits for the batch to
    // end. If activation ran inside add_component, its entries would be logged with an empty
    // label.
    r.label = "late";
    g_calls.push_back(std::string("activated-yet:") + (r.activated() ? "yes" : "no"));
  }
};

TEST_F(EngineTest, ComponentsMadeDuringABatchWaitForTheSafePointAndTheNextFrameCalls) {
  registry.add<Spawner>("Spawner");
  add_scene("S", R"({"objects": [{"name": "sp", "components": [{"type": "Spawner"}]}]})");
  engine().load_scene_now("S");
  g_calls.clear();
  frames(1);
  // Activated right after the update batch, before the late calls; no update this frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"activated-yet:no", "late:activate", "late:enable", "late:late"}));
  g_calls.clear();
  frames(1);
  // The new component missed the fixed and update batches of its first frame, so this is the first
  // frame in which it gets all three calls.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late:fixed", "late:update", "late:late"}));
}

TEST_F(EngineTest, FrameOrderAndFixedStepsFollowScaledTime) {
  add_scene("S", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a"}]}]})");
  engine().load_scene_now("S");
  g_calls.clear();
  // The fixed batch runs before update, and each fixed step calls the component once.
  frames(1, 0.05);  // two fixed steps of 0.02, 0.01 carried over
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:fixed", "a:fixed", "a:update", "a:late"}));
  g_calls.clear();
  // The 0.01 carried over plus this 0.01 makes one full step of 0.02. Without the carry, no fixed
  // step would run here.
  frames(1, 0.01);
  EXPECT_EQ(calls_of(":fixed").size(), 1u);

  // At scale zero no scaled time builds up, so fixed steps stop while update still runs once a
  // frame.
  engine().set_time_scale(0);
  g_calls.clear();
  frames(10, 0.05);
  EXPECT_TRUE(calls_of(":fixed").empty());
  EXPECT_EQ(calls_of(":update").size(), 10u);
  // 0.05 + 0.01 from the first two frames; the ten frames at scale zero add nothing.
  EXPECT_DOUBLE_EQ(engine().time(), 0.06);
}

TEST_F(EngineTest, ListenersRunByPhaseThenInTheOrderTheyWereAdded) {
  struct Listener : FrameListener {
    std::string label;
    explicit Listener(std::string l) : label(std::move(l)) {}
    void before_frame() override { g_calls.push_back(label + ":before"); }
    void after_frame() override { g_calls.push_back(label + ":after"); }
  };
  Listener ui("ui"), reply1("reply1"), devices("devices"), reply2("reply2"), audio("audio"), gone("gone");
  // The adding order differs from the phase order, so a plain list in adding order would fail. The
  // two Replies listeners are added with other phases between them, which shows that order within
  // a phase follows the adding order.
  engine().add_listener(FramePhase::UiEvents, &ui);
  engine().add_listener(FramePhase::Replies, &reply1);
  engine().add_listener(FramePhase::Audio, &audio);
  engine().add_listener(FramePhase::Devices, &devices);
  engine().add_listener(FramePhase::Script, &gone);
  engine().add_listener(FramePhase::Replies, &reply2);
  engine().remove_listener(&gone);
  add_scene("S", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a"}]}]})");
  engine().load_scene_now("S");
  g_calls.clear();
  // 0.01 is less than one fixed step, so the expected list has no a:fixed entry.
  frames(1, 0.01);
  // after_frame goes through the phases in the same order as before_frame, not in reverse. The
  // removed listener appears in neither half.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"devices:before", "reply1:before", "reply2:before", "ui:before",
                                               "audio:before", "a:update", "a:late", "devices:after", "reply1:after",
                                               "reply2:after", "ui:after", "audio:after"}));
}

TEST_F(EngineTest, DestructionTakesEffectAtTheEndOfTheFrame) {
  add_scene("S", kTwoObjects);
  engine().load_scene_now("S");
  GameObject* a = engine().find("A");
  // This only marks the object. It and its child still get every call of the coming frame.
  engine().destroy(*a);
  EXPECT_EQ(engine().find("A"), a);  // still there during the frame
  g_calls.clear();
  frames(1);
  EXPECT_EQ(engine().find("A"), nullptr);
  // Teardown goes the other way from activation: the child is disabled and destroyed before its
  // parent. B was never activated and adds no entries.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:fixed", "a1:fixed", "a:update", "a1:update", "a:late", "a1:late",
                                               "a1:disable", "a1:destroy", "a:disable", "a:destroy"}));
}

TEST_F(EngineTest, AReferenceReadsAsMissingOnceItsObjectIsFreedEvenWhenTheEntryIsReused) {
  add_scene("S", kTwoObjects);
  engine().load_scene_now("S");
  GameObject* a = engine().find("A");
  // The references are taken before the destroy, so they hold the identity of objects that are
  // about to go. The raw pointer a must not be followed once the next frame has ended.
  const ObjectRef ref = a;
  const ObjectRef child = engine().find("A1");
  engine().destroy(*a);
  EXPECT_EQ(ref.get(), a);  // marked, still there until the end of the frame
  frames(1);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(child.get(), nullptr);  // freed with its parent
  // New objects take the freed entries; the old references still read as missing.
  GameObject& c = engine().create_object("C");
  GameObject& d = engine().create_object("D");
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(child.get(), nullptr);
  const ObjectRef cref = c;
  EXPECT_EQ(cref.get(), &c);
  EXPECT_EQ(ObjectRef(d).get(), &d);
  EXPECT_FALSE(ObjectRef());
  // A scene load frees the old scene's objects, inactive ones too.
  const ObjectRef b = engine().roots().front();
  // With A freed, B is the first root left. It is inactive, so find could not have returned it.
  ASSERT_EQ(b->name(), "B");
  // Loading the same scene again makes a new object named B, but the old reference must not
  // resolve to it. C, made by hand while S was active, goes with that scene too.
  engine().load_scene_now("S");
  EXPECT_FALSE(b);
  EXPECT_FALSE(cref);
}

// Asks for a scene from inside its own update, so the load falls in the middle of the batch that
// is calling it.
class SyncLoader : public Component {
 public:
  std::string scene;
  static void describe(Schema<SyncLoader>& s) { s.field("scene", &SyncLoader::scene); }
  void update() override {
    g_calls.push_back("loader:update");
    engine().load_scene(scene);
  }
};

// Asks for the scene once. The flag keeps later updates from asking again.
class AsyncLoader : public Component {
 public:
  static void describe(Schema<AsyncLoader>&) {}
  bool asked = false;
  void update() override {
    if (!asked) engine().load_scene_async("Next");
    asked = true;
  }
};

TEST_F(EngineTest, SynchronousLoadSkipsTheRestOfTheBatch) {
  registry.add<SyncLoader>("SyncLoader");
  add_scene("Next", R"({"objects": [{"name": "N", "components": [{"type": "Recorder", "label": "n"}]}]})");
  // L stands before After, so its update comes first in the batch. In the other order,
  // after:update would already have run before the load was asked for.
  add_scene("S", R"({"objects": [
    {"name": "L", "components": [{"type": "SyncLoader", "scene": "Next"}]},
    {"name": "After", "components": [{"type": "Recorder", "label": "after"}]}]})");
  engine().load_scene_now("S");
  g_calls.clear();
  frames(1);
  // There is no after:update, because the load cut the batch short. The old scene is torn down
  // before the new one is activated, and n still joins the late calls of this same frame but gets
  // no update in it.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"after:fixed", "loader:update", "after:disable", "after:destroy",
                                               "n:activate", "n:enable", "n:late"}));
  EXPECT_EQ(engine().active_scene(), "Next");
}

TEST_F(EngineTest, AsynchronousLoadTakesEffectAtTheStartOfALaterFrame) {
  registry.add<AsyncLoader>("AsyncLoader");
  add_scene("Next", R"({"objects": [{"name": "N"}]})");
  add_scene("S", R"({"objects": [{"name": "L", "components": [{"type": "AsyncLoader"}]},
                                 {"name": "Keep", "components": [{"type": "Recorder", "label": "keep"}]}]})");
  engine().load_scene_now("S");
  // Keep is a root of S and would otherwise be freed with it.
  engine().keep_alive(*engine().find("Keep"));
  // The request is made during this frame's update, so S is still the active scene when the frame
  // ends.
  frames(1);
  EXPECT_EQ(engine().active_scene(), "S");
  EXPECT_NE(engine().find("L"), nullptr);
  frames(1);
  EXPECT_EQ(engine().active_scene(), "Next");
  EXPECT_EQ(engine().find("L"), nullptr);
  ASSERT_NE(engine().find("Keep"), nullptr);  // kept alive across the load
  // The first entry is the direct load of S, the second the asynchronous one, which took effect in
  // the second frame.
  ASSERT_EQ(engine().scene_loads().size(), 2u);
  EXPECT_EQ(engine().scene_loads()[1].name, "Next");
  EXPECT_EQ(engine().scene_loads()[1].frame, 2);
}

class Registered : public Component {
 public:
  // Shared by all instances, and each activation overwrites it. Nothing in this class clears it,
  // so the test depends on the slot letting go when the component it holds is destroyed.
  inline static Slot<Registered> instance;
  static void describe(Schema<Registered>&) {}
  void on_activate() override { instance.set(this); }
};

TEST_F(EngineTest, SlotIsClearedWhenItsComponentIsDestroyed) {
  registry.add<Registered>("Registered");
  add_scene("S", R"({"objects": [{"name": "R1", "components": [{"type": "Registered"}]},
                                 {"name": "R2", "components": [{"type": "Registered"}]}]})");
  engine().load_scene_now("S");
  Registered* second = Registered::instance.get();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(&second->object(), engine().find("R2"));  // the latest activation takes the slot
  // Destruction waits for the end of the frame, so a frame must run before the slot is checked.
  engine().destroy(*engine().find("R1"));
  frames(1);
  EXPECT_EQ(Registered::instance.get(), second);  // destroying another instance leaves it
  engine().destroy(*engine().find("R2"));
  frames(1);
  EXPECT_FALSE(Registered::instance);
}

TEST_F(EngineTest, TemplatesAreInstantiatedAsDeepCopiesWithReferencesToTheirOwnObjects) {
  registry.add<Registered>("Registered");
  struct Pointer : Component {
    ObjectRef target;
    static void describe(Schema<Pointer>& s) { s.field("target", &Pointer::target); }
  };
  // The type is registered before the template is parsed, since the template's JSON names it.
  registry.add<Pointer>("Pointer");
  add_template("Thing", R"({"object": {"name": "Thing", "components": [{"type": "Pointer", "target": {"ref": "Part"}}],
                                      "children": [{"name": "Part", "position": [1, 2, 3]}]}})");
  add_scene("S", R"({"objects": []})");
  engine().load_scene_now("S");
  GameObject* one = engine().instantiate(*resources.find("Thing"));
  GameObject* two = engine().instantiate(*resources.find("Thing"));
  // This also stops the test if both calls returned null, before the pointers are followed.
  ASSERT_NE(one, two);
  // The reference is written by name in the template, but in each copy it must lead to that copy's
  // own Part.
  EXPECT_EQ(one->get_component<Pointer>()->target.get(), one->child(0));
  EXPECT_EQ(two->get_component<Pointer>()->target.get(), two->child(0));
  // Writes to the first copy only. The second must keep the position from the JSON, which shows
  // that the copies share no transform.
  one->child(0)->transform().local_position = vec3(9);
  EXPECT_EQ(two->child(0)->transform().local_position, vec3(1, 2, 3));
  EXPECT_EQ(resources.find("Missing"), nullptr);
}

TEST_F(EngineTest, ReferencesInsideATemplateCopyPointIntoThatCopy) {
  struct Pointer : Component {
    ObjectRef target;
    static void describe(Schema<Pointer>& s) { s.field("target", &Pointer::target); }
  };
  registry.add<Pointer>("Pointer");
  add_template("Gate", R"({"object": {"name": "Gate", "components": [{"type": "Pointer", "target": {"ref": "Ring"}}],
                                     "children": [{"name": "Ring"}]}})");
  // Here the copies come from template entries inside a scene, not from instantiate(). Both hold a
  // child named Ring, so a lookup by name over the whole scene would send both references to the
  // same one. The name given in the scene replaces Gate, which lets find tell the copies apart.
  add_scene("S", R"({"objects": [{"name": "Course", "children": [
    {"template": "Gate", "name": "G1"}, {"template": "Gate", "name": "G2"}]}]})");
  engine().load_scene_now("S");
  for (const char* g : {"G1", "G2"}) {
    GameObject* gate = engine().find(g);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->get_component<Pointer>()->target.get(), gate->child(0)) << g;
  }
}

TEST_F(EngineTest, FindsActiveObjectsByNameAndTag) {
  add_scene("S", R"({"objects": [
    {"name": "P", "tag": "T", "children": [{"name": "Q", "tag": "T"}, {"name": "Off", "tag": "T", "active": false}]},
    {"name": "R", "tag": "U"}]})");
  engine().load_scene_now("S");
  // P and its child Q count. Off has the tag too but is inactive.
  EXPECT_EQ(engine().find_all_with_tag("T").size(), 2u);
  EXPECT_EQ(engine().find("Off"), nullptr);
  EXPECT_EQ(engine().find_with_tag("U"), engine().find("R"));
}

// Several objects of one name (or tag): the search answers the one a depth-first walk over the
// scene roots, then the kept roots, meets first, through renames, retags and frees.
TEST_F(EngineTest, FindAnswersTheFirstObjectDepthFirstAmongNamesakes) {
  // Six objects are named X: under K, under the inactive Hidden, under B, directly under A, as a
  // root, and under that root. The steps below take candidates away or add them, so that the
  // answer moves from one to another.
  add_scene("S", R"({"objects": [
    {"name": "K", "children": [{"name": "X", "tag": "T"}]},
    {"name": "A", "children": [{"name": "Hidden", "active": false, "children": [{"name": "X"}]},
                               {"name": "B", "children": [{"name": "X", "tag": "T"}]}, {"name": "X"}]},
    {"name": "X", "children": [{"name": "X"}]}]})");
  add_scene("Empty", R"({"objects": []})");
  engine().load_scene_now("S");
  // Moves K out of the scene roots and behind them in the search. Its X came first in the scene
  // text but is now the last candidate.
  engine().keep_alive(*engine().find("K"));
  GameObject& a = *engine().find("A");
  // Child indices count inactive children, so Hidden is 0, B is 1 and the X directly under A is 2.
  GameObject* under_b = a.child(1)->child(0);
  // A is now root 0 and X root 1, because K has left the list.
  GameObject* root_x = engine().roots()[1];
  ASSERT_EQ(root_x->name(), "X");
  // Scene roots before kept ones; earlier siblings' subtrees before later siblings.
  EXPECT_EQ(engine().find("X"), under_b);
  EXPECT_EQ(engine().find_with_tag("T"), under_b);
  // A parent before its own child of the same name.
  under_b->set_name("Y");
  // With B's child renamed, this X and the one under Hidden both inactive, nothing named X can be
  // found under A, and the search goes on to the next root.
  a.child(2)->set_active(false);
  EXPECT_EQ(engine().find("X"), root_x);
  EXPECT_EQ(engine().find("Y"), under_b);
  // Inactive above: the hidden one stays hidden; active again, it comes first.
  a.child(0)->set_active(true);
  EXPECT_EQ(engine().find("X"), a.child(0)->child(0));
  under_b->set_tag("V");
  // Retagging took the scene's only T away, so the kept object's child is the one left.
  EXPECT_EQ(engine().find_with_tag("T"), engine().find("K")->child(0));
  EXPECT_EQ(engine().find_with_tag("V"), under_b);
  // A destroyed object is found until it is freed at the end of the frame.
  engine().destroy(*under_b);
  EXPECT_EQ(engine().find("Y"), under_b);
  frames(1);
  EXPECT_EQ(engine().find("Y"), nullptr);
  EXPECT_EQ(engine().find_with_tag("V"), nullptr);
  // After a load only the kept one is left.
  engine().load_scene_now("Empty");
  EXPECT_EQ(engine().find("X"), engine().find("K")->child(0));
  EXPECT_EQ(engine().find_with_tag("T"), engine().find("K")->child(0));
}

TEST_F(EngineTest, FindReachesEveryObjectOfABigScene) {
  add_scene("Empty", R"({"objects": []})");
  engine().load_scene_now("Empty");
  std::vector<GameObject*> made;
  // Each pass makes a root and one child, 6000 objects in all, and made[i] holds the child whose
  // name ends in i.
  for (int i = 0; i < 3000; ++i) {
    GameObject& parent = engine().create_object("root" + std::to_string(i));
    made.push_back(&parent.add_child("child" + std::to_string(i)));
  }
  // Every seventh child is looked up, from child0 to child2996.
  for (int i = 0; i < 3000; i += 7) EXPECT_EQ(engine().find("child" + std::to_string(i)), made[std::size_t(i)]);
  EXPECT_EQ(engine().find("child3000"), nullptr);
}

}  // namespace
}  // namespace rc::test
