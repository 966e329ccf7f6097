/*
 * Checks how object hierarchies are copied, from a template or from a live object: references
 * within the hierarchy must point into the copy, references to outside objects must stay, and
 * hooks must run as on a new object. One helper component carries the fields to be copied and
 * hands them to a visitor, the other writes its hooks to a log. The last test compares the log of
 * a copy in a fresh world with that of a copy built after another was altered and destroyed, so
 * anything carried over shows up as a difference.
 */
#include "engine/core/Template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/World.h"

namespace {

using engine::GameObject;
using engine::Ref;

class Holder : public engine::Behaviour {
  ENGINE_COMPONENT(Holder)

 public:
  float speed = 1.0f;
  Ref<GameObject> inner;         // points inside the hierarchy
  Ref<engine::Transform> outer;  // points outside it
  Ref<Holder> sibling;
  std::vector<Ref<GameObject>> list;
  // This and the position below are not handed to reflect(): they record what happened to one
  // instance and are not settings.
  int awakeCount = 0;
  glm::vec3 positionAtAwake{0.0f};

  void awake() override {
    ++awakeCount;
    positionAtAwake = transform().position();
  }
  // Names the fields for a visitor; for references the last argument gives the type they point to.
  // A new field that copies should carry has to be added here as well.
  void reflect(engine::FieldVisitor& v) override {
    v.field("speed", speed);
    v.field("inner", inner, "GameObject");
    v.field("outer", outer, "Transform");
    v.field("sibling", sibling, "Holder");
    v.field("list", list, "GameObject");
  }
};

TEST(TemplateTest, CopyRemapsInnerReferencesAndKeepsOuterOnes) {
  engine::World world;
  GameObject& elsewhere = world.createGameObject("elsewhere");

  engine::Template tpl("Enemy");
  GameObject& root = tpl.create("Enemy");
  GameObject& head = tpl.create("Head", &root);
  head.setTag("Head");
  head.setLayer(8);
  head.transform().setLocalPosition({0, 1.6f, 0});
  auto& h = root.addComponent<Holder>();
  h.speed = 3.5f;
  h.inner = &head;
  h.outer = &elsewhere.transform();
  auto& headHolder = head.addComponent<Holder>();
  h.sibling = &headHolder;
  // The root itself, a child and an outsider in one list: the copy must remap the first two, keep
  // the third and preserve the order.
  h.list = {&root, &head, &elsewhere};
  EXPECT_EQ(h.awakeCount, 0) << "template objects never run";

  // glm::quat takes w first, so this is the identity rotation. The head therefore stays straight
  // above the root, at a world height of 0 + 1.6.
  GameObject& copy = world.instantiate(tpl, {1, 0, 5}, glm::quat(1, 0, 0, 0));
  auto* c = copy.getComponent<Holder>();
  ASSERT_NE(c, nullptr);
  // Reached through the copy's own transform, so the comparisons below use an object that belongs
  // to the copy and not to the template.
  GameObject* copiedHead = &copy.transform().child(0).gameObject();
  EXPECT_EQ(c->speed, 3.5f);
  EXPECT_EQ(c->inner.get(), copiedHead);
  EXPECT_EQ(c->sibling.get(), copiedHead->getComponent<Holder>());
  EXPECT_EQ(c->outer.get(), &elsewhere.transform());
  ASSERT_EQ(c->list.size(), 3u);
  EXPECT_EQ(c->list[0].get(), &copy);
  EXPECT_EQ(c->list[1].get(), copiedHead);
  EXPECT_EQ(c->list[2].get(), &elsewhere);
  EXPECT_EQ(copiedHead->tag(), "Head");
  EXPECT_EQ(copiedHead->layer(), 8);
  EXPECT_EQ(c->awakeCount, 1);
  EXPECT_FLOAT_EQ(c->positionAtAwake.z, 5.0f) << "awake sees the final pose";
  EXPECT_FLOAT_EQ(copiedHead->transform().position().y, 1.6f);
  EXPECT_EQ(h.inner.get(), &head) << "the template is untouched";
}

TEST(TemplateTest, CopyOfInactiveTemplateStaysAsleep) {
  engine::World world;
  engine::Template tpl("Sleeper");
  GameObject& root = tpl.create("Sleeper");
  // The inactive state is copied along, which puts off awake() until the copy itself is activated.
  root.setActive(false);
  root.addComponent<Holder>();
  GameObject& copy = world.instantiate(tpl);
  EXPECT_EQ(copy.getComponent<Holder>()->awakeCount, 0);
  copy.setActive(true);
  EXPECT_EQ(copy.getComponent<Holder>()->awakeCount, 1);
}

TEST(TemplateTest, CopyOfLiveObjectIsIndependent) {
  engine::World world;
  GameObject& original = world.createGameObject("orig");
  original.addComponent<Holder>().speed = 2.0f;
  // The parent is the very object being copied, so the source hierarchy gains its own copy as a
  // child.
  GameObject& copy = world.instantiate(original, &original.transform());
  Holder* copied = copy.getComponent<Holder>();
  ASSERT_NE(copied, nullptr);
  copied->speed = 9.0f;
  const Holder* kept = original.getComponent<Holder>();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->speed, 2.0f);
  EXPECT_EQ(copy.transform().parent(), &original.transform());
}

// Records its hooks, with the state it sees, in the log a test sets.
class Recorder : public engine::Behaviour {
  ENGINE_COMPONENT(Recorder)

 public:
  // Static, so the recorders of all copies write to one log. While it is null the hooks record
  // nothing, which lets the last test alter its first copy without leaving entries.
  static inline std::vector<std::string>* log = nullptr;
  // Goes into each note, so a count left over from an earlier copy would show in the log.
  int counter = 0;

  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override { ++counter; }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }

 private:
  void note(const char* hook) {
    if (log == nullptr) return;
    // An enabled component on an active object named Unit writes "Unit:awake:0:11": name, hook,
    // counter, then the two flags as 1 or 0.
    log->push_back(gameObject().name() + ":" + hook + ":" + std::to_string(counter) + ":" +
                   std::to_string(enabled()) + std::to_string(gameObject().activeSelf()));
  }
};

// The hooks of one copy from its instantiation to its destruction, and the order of its ids.
std::vector<std::string> lifeOfACopy(engine::World& world, const engine::Template& tpl) {
  std::vector<std::string> log;
  Recorder::log = &log;
  GameObject& copy = world.instantiate(tpl);
  // Separates the hooks that ran inside instantiate() from those of the frames that follow.
  log.push_back("instantiated");
  std::vector<std::int64_t> ids{copy.instanceId(), copy.transform().instanceId()};
  for (const auto& c : copy.components()) ids.push_back(c->instanceId());
  GameObject& child = copy.transform().child(0).gameObject();
  ids.push_back(child.instanceId());
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << "ids in the order of creation";
  // Two frames let the counter move on before the end; the step after destroy() gives the world a
  // frame to carry the destruction out.
  world.step(0.02f);
  world.step(0.02f);
  world.destroy(copy);
  world.step(0.02f);
  // The pointer leads to a local vector, so it must be cleared before returning or a later hook
  // would write to a dead object.
  Recorder::log = nullptr;
  return log;
}

TEST(TemplateTest, ACopyBuiltWhereADestroyedOneWasRunsAndReadsAsANewOne) {
  engine::Template tpl("Unit");
  GameObject& root = tpl.create("Unit");
  root.addComponent<Recorder>();
  GameObject& inner = tpl.create("Inner", &root);
  inner.addComponent<Recorder>();
  // A second, disabled recorder on the same object checks that the enabled flag is copied per
  // component.
  auto& asleep = inner.addComponent<Recorder>();
  asleep.setEnabled(false);
  tpl.create("Hidden", &root).setActive(false);
  // child(1) is the inactive "Hidden" object, created after "Inner".
  tpl.root().transform().child(1).gameObject().addComponent<Recorder>();

  // The yardstick: the log of a copy in a world that held no copy before it.
  std::vector<std::string> fresh;
  {
    engine::World other;
    fresh = lifeOfACopy(other, tpl);
  }
  engine::World world;
  GameObject& first = world.instantiate(tpl);
  engine::Ref<Recorder> oldRecorder = first.getComponent<Recorder>();
  const engine::ObjectHandle oldInner = first.transform().child(0).gameObject().handle();
  // Changed every way a game changes a copy before it goes.
  first.setName("Changed");
  first.setLayer(4);
  Recorder* recorder = first.getComponent<Recorder>();
  ASSERT_NE(recorder, nullptr);
  recorder->counter = 99;
  recorder->setEnabled(false);
  first.transform().child(1).gameObject().setActive(true);
  // The structure changes too: a component goes, a child and another component come. The next copy
  // must show none of it.
  world.destroy(*first.transform().child(0).gameObject().getComponent<Recorder>());
  world.createGameObject("Added", &first.transform()).addComponent<Recorder>();
  first.addComponent<Holder>();
  // Lets the alterations take effect and the hooks run before the copy is destroyed.
  world.step(0.02f);
  world.destroy(first);
  world.step(0.02f);
  ASSERT_FALSE(oldRecorder);
  ASSERT_EQ(engine::Object::resolve(oldInner), nullptr);

  // Equality covers names, hook order, counters starting from 0 and both flags at once.
  EXPECT_EQ(lifeOfACopy(world, tpl), fresh);
  EXPECT_FALSE(oldRecorder) << "a stale reference never sees the new copy";
  EXPECT_EQ(engine::Object::resolve(oldInner), nullptr);
}

}  // namespace
