// Components joining and leaving a notification: each is called once a raise, a listener that
// leaves or is destroyed is never called again, and joining or leaving during a raise is safe.
#include "platform/engine/component_event.hpp"

#include "tests/platform/engine/engine_fixture.hpp"

namespace rc::test {
namespace {

class Listener : public Component {
 public:
  ComponentEvent<>* event = nullptr;
  Listener* then_leave = nullptr;  // leaves this one from inside its call
  Listener* then_join = nullptr;   // joins this one from inside its call
  int heard = 0;
  void Heard() {
    ++heard;
    if (then_leave) event->leave(*then_leave);
    if (then_join) event->join(*then_join, &Listener::Heard);
  }
};

class ComponentEventTest : public EngineTest {
 protected:
  Listener& listener(const char* name) {
    Listener& l = engine().create_object(name).add_component<Listener>();
    l.event = &event;
    return l;
  }
  ComponentEvent<> event;
};

TEST_F(ComponentEventTest, EveryListenerIsCalledOnceARaiseUntilItLeaves) {
  Listener& a = listener("A");
  Listener& b = listener("B");
  event.join(a, &Listener::Heard);
  event.join(b, &Listener::Heard);
  event.join(a, &Listener::Heard);
  event.raise();
  EXPECT_EQ(a.heard, 1);
  EXPECT_EQ(b.heard, 1);
  event.leave(a);
  event.leave(a);
  event.raise();
  EXPECT_EQ(a.heard, 1);
  EXPECT_EQ(b.heard, 2);
  EXPECT_EQ(event.size(), 1u);
}

TEST_F(ComponentEventTest, AListenerDestroyedWithoutLeavingIsNeverCalled) {
  Listener& a = listener("A");
  Listener& b = listener("B");
  event.join(a, &Listener::Heard);
  event.join(b, &Listener::Heard);
  engine().destroy(a.object());
  frames(1);  // a's object and component are freed; a new object may take their memory
  Listener& c = listener("C");
  event.raise();
  EXPECT_EQ(b.heard, 1);
  EXPECT_EQ(c.heard, 0);
  EXPECT_EQ(event.size(), 1u);
  event.leave(c);  // never joined: nothing happens
  EXPECT_EQ(event.size(), 1u);
}

TEST_F(ComponentEventTest, JoiningAndLeavingDuringARaiseTakeEffectSafely) {
  Listener& a = listener("A");
  Listener& b = listener("B");
  Listener& c = listener("C");
  a.then_leave = &b;  // b, after a in the list, is not called once a has made it leave
  a.then_join = &c;   // c joins during the raise and is first called at the next one
  event.join(a, &Listener::Heard);
  event.join(b, &Listener::Heard);
  event.raise();
  EXPECT_EQ(a.heard, 1);
  EXPECT_EQ(b.heard, 0);
  EXPECT_EQ(c.heard, 0);
  a.then_join = nullptr;
  event.raise();
  EXPECT_EQ(a.heard, 2);
  EXPECT_EQ(c.heard, 1);
  EXPECT_EQ(event.size(), 2u);
}

}  // namespace
}  // namespace rc::test
