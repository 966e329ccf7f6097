/*
 * Builds small object hierarchies, in an engine::Template or live in a World, instantiates them
 * and compares the copy with its source. Holder is the probe component: its reflected fields carry
 * values and references across the copy, while awakeCount and positionAtAwake record when the copy
 * woke and where it stood. The tests cover references into and out of the hierarchy, waking
 * delayed by an inactive root, and a copy of a live object that shares no state with the original.
 */
#include "engine/core/Template.h"

#include <gtest/gtest.h>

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
  int awakeCount = 0;
  // Sampled inside awake() and not afterwards, so it shows whether the pose was already set when
  // the component woke.
  glm::vec3 positionAtAwake{0.0f};

  void awake() override {
    ++awakeCount;
    positionAtAwake = transform().position();
  }
  // Names the fields the copy carries over. awakeCount and positionAtAwake are left out because
  // they describe one instance's own life. The type names given for the references match the Ref
  // types declared above.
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
  // Mixes two inner targets and one outer target in a single list, so remapping has to be decided
  // per element.
  h.list = {&root, &head, &elsewhere};
  EXPECT_EQ(h.awakeCount, 0) << "template objects never run";

  // Places the root at z = 5. Holder reads its world position in awake(), so positionAtAwake.z is
  // 5 just when the pose is applied before waking; a late pose would leave a different value.
  GameObject& copy = world.instantiate(tpl, {1, 0, 5}, glm::quat(1, 0, 0, 0));
  auto* c = copy.getComponent<Holder>();
  ASSERT_NE(c, nullptr);
  // Head was the single child made under the root, so it is child 0 of the copy.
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
  // The root stands at y = 0, so the head's local height of 1.6 is also its world height.
  EXPECT_FLOAT_EQ(copiedHead->transform().position().y, 1.6f);
  EXPECT_EQ(h.inner.get(), &head) << "the template is untouched";
}

TEST(TemplateTest, CopyOfInactiveTemplateStaysAsleep) {
  engine::World world;
  engine::Template tpl("Sleeper");
  GameObject& root = tpl.create("Sleeper");
  root.setActive(false);
  root.addComponent<Holder>();
  GameObject& copy = world.instantiate(tpl);
  EXPECT_EQ(copy.getComponent<Holder>()->awakeCount, 0);
  // The first activation delivers the awake() that instantiation held back, so the count goes from
  // 0 to 1.
  copy.setActive(true);
  EXPECT_EQ(copy.getComponent<Holder>()->awakeCount, 1);
}

TEST(TemplateTest, CopyOfLiveObjectIsIndependent) {
  engine::World world;
  GameObject& original = world.createGameObject("orig");
  original.addComponent<Holder>().speed = 2.0f;
  // The second argument becomes the parent of the copy, here the original itself.
  GameObject& copy = world.instantiate(original, &original.transform());
  Holder* copied = copy.getComponent<Holder>();
  ASSERT_NE(copied, nullptr);
  copied->speed = 9.0f;
  const Holder* kept = original.getComponent<Holder>();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->speed, 2.0f);
  EXPECT_EQ(copy.transform().parent(), &original.transform());
}

}  // namespace
