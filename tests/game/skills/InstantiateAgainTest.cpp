// Instantiating a shipped template again after a copy of it was destroyed: the new copy is the
// same as the first one, whatever was done to the destroyed one, nothing of the old copy can be
// reached through its handles, and the copy allocates next to nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "tests/game/skills/SkillsFixture.h"
#include "tests/support/counting/AllocationCounter.h"

namespace {

using engine::GameObject;

// Path of `object` below `root` ("." for the root itself), or empty when it is not below it.
std::string pathBelow(const GameObject& object, const GameObject& root) {
  std::string path;
  // Climbs from the object towards the top of the scene and puts each name in front, so a Flame in
  // a Body below the root gives "Body/Flame". The root's own name is left out, which keeps paths
  // comparable between copies.
  for (const engine::Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (&t->gameObject() == &root) return path.empty() ? "." : path;
    path = t->gameObject().name() + (path.empty() ? "" : "/" + path);
  }
  return {};
}

// Writes every reflected field of a component, references as where they point.
class Describer final : public engine::FieldVisitor {
 public:
  // Stream and root are held by reference and must outlive the visitor.
  Describer(std::ostringstream& out, const GameObject& root) : out_(out), root_(root) {}

  void field(std::string_view n, bool& v) override { out_ << n << '=' << v << ' '; }
  void field(std::string_view n, int& v) override { out_ << n << '=' << v << ' '; }
  void field(std::string_view n, float& v) override { out_ << n << '=' << v << ' '; }
  // The quotes keep an empty string, or one with spaces, distinct from the fields around it.
  void field(std::string_view n, std::string& v) override { out_ << n << "='" << v << "' "; }
  void field(std::string_view n, glm::vec2& v) override { out_ << n << '=' << v.x << ',' << v.y << ' '; }
  void field(std::string_view n, glm::vec3& v) override {
    out_ << n << '=' << v.x << ',' << v.y << ',' << v.z << ' ';
  }
  void field(std::string_view n, glm::vec4& v) override {
    out_ << n << '=' << v.x << ',' << v.y << ',' << v.z << ',' << v.w << ' ';
  }
  void field(std::string_view n, glm::quat& v) override {
    out_ << n << '=' << v.w << ',' << v.x << ',' << v.y << ',' << v.z << ' ';
  }
  void field(std::string_view n, std::vector<int>& v) override { list(n, v); }
  void field(std::string_view n, std::vector<float>& v) override { list(n, v); }
  void field(std::string_view n, std::vector<std::string>& v) override { list(n, v); }
  // Written as its number; the list of names is not needed to compare two copies.
  void enumField(std::string_view n, int& v, std::span<const std::string_view>) override {
    out_ << n << '=' << v << ' ';
  }
  void refField(std::string_view n, engine::RefBase& v, const engine::RefType&) override {
    out_ << n << "->" << target(v) << ' ';
  }
  // Entries keep their order, so two lists with the same targets in a different order count as
  // different.
  void refListField(std::string_view n, engine::RefList& v, const engine::RefType&) override {
    out_ << n << "->[";
    for (std::size_t i = 0; i < v.size(); ++i) out_ << target(v.at(i)) << ';';
    out_ << "] ";
  }
  // The plus sign tells an asset that is actually held from one that is just named.
  void assetField(std::string_view n, engine::AssetRef& v, engine::AssetKind) override {
    out_ << n << "=asset:" << v.name << (v.resource ? "+" : "") << ' ';
  }

 private:
  template <class T>
  void list(std::string_view n, const std::vector<T>& v) {
    // Each element is closed by a semicolon, so an empty list "[]" differs from a list with one
    // empty string "[;]".
    out_ << n << "=[";
    for (const T& e : v) out_ << e << ';';
    out_ << "] ";
  }
  // Addresses and handles differ from copy to copy, so a reference is described by the path and
  // type of what it points at. A target that is not below the root is marked "outside:" with its
  // object's name, and a dead or empty reference reads "null".
  std::string target(const engine::RefBase& ref) const {
    const engine::Object* o = ref.object();
    if (o == nullptr) return "null";
    const auto* object = dynamic_cast<const GameObject*>(o);
    const auto* component = dynamic_cast<const engine::Component*>(o);
    // A component has no place of its own in the hierarchy, so its game object supplies the path
    // and the type name tells them apart.
    if (component != nullptr) object = &component->gameObject();
    const std::string inside = pathBelow(*object, root_);
    const std::string kind = component != nullptr ? std::string(component->typeName()) : "GameObject";
    return (inside.empty() ? "outside:" + object->name() : inside) + ":" + kind;
  }
  std::ostringstream& out_;
  const GameObject& root_;
};

// Changes every reflected value field.
class Scrambler final : public engine::FieldVisitorBase {
 public:
  using FieldVisitorBase::field;
  void field(std::string_view, bool& v) override { v = !v; }
  void field(std::string_view, int& v) override { v += 3; }
  // For example 0.5 becomes 2, and 0 becomes 1, which plain doubling would leave alone.
  void field(std::string_view, float& v) override { v = v * 2.0f + 1.0f; }
  // Adds 23 characters, more than the inline buffer of common standard libraries holds, so the
  // destroyed copy leaves strings with heap storage behind.
  void field(std::string_view, std::string& v) override { v += "-changed-to-a-long-name"; }
  void field(std::string_view, glm::vec3& v) override { v += glm::vec3(1.0f); }
  // Forty elements whatever the size before, so a leftover length or value would show up in the
  // next copy's description.
  void field(std::string_view, std::vector<float>& v) override { v.assign(40, 7.0f); }
  void enumField(std::string_view, int& v, std::span<const std::string_view> names) override {
    // Wraps round to stay a valid value: with three names, 2 goes back to 0. The enum must have at
    // least one name.
    v = (v + 1) % static_cast<int>(names.size());
  }
};

// Writes one line for the object, one for each component in order, then does the same for its
// children. The root is passed down unchanged, so paths stay relative to the copy. Floats are
// printed with the stream's default six significant digits, so equality holds to that precision.
void describe(const GameObject& object, const GameObject& root, std::ostringstream& out) {
  const engine::Transform& t = object.transform();
  out << pathBelow(object, root) << " tag=" << object.tag() << " layer=" << object.layer()
      << " active=" << object.activeSelf() << object.activeInHierarchy()
      << " destroyed=" << object.isDestroyed() << " pos=" << t.localPosition().x << ',' << t.localPosition().y
      << ',' << t.localPosition().z << " rot=" << t.localRotation().w << ',' << t.localRotation().x << ','
      << t.localRotation().y << ',' << t.localRotation().z << " scale=" << t.localScale().x << ','
      << t.localScale().y << ',' << t.localScale().z << " world=" << t.position().x << ',' << t.position().y
      << ',' << t.position().z << " children=" << t.childCount() << '\n';
  for (const auto& c : object.components()) {
    out << "  " << c->typeName() << " destroyed=" << c->isDestroyed();
    // The casts add running state that belongs to the object rather than to its template fields,
    // such as live particles or voices, where a reused object would give itself away.
    if (const auto* b = dynamic_cast<const engine::Behaviour*>(c.get()))
      out << " enabled=" << b->enabled() << " awake=" << b->isAwake() << " live=" << b->isActiveAndEnabled();
    if (const auto* p = dynamic_cast<const engine::ParticleSystem*>(c.get()))
      out << " particles=" << p->particleCount() << " playing=" << p->isPlaying();
    if (const auto* a = dynamic_cast<const engine::AudioSource*>(c.get()))
      out << " voices=" << a->playingVoiceCount() << " clip=" << (a->clip() != nullptr);
    out << " | ";
    Describer fields(out, root);
    c->reflect(fields);
    out << '\n';
  }
  for (const engine::Transform* child : t.children()) describe(child->gameObject(), root, out);
}

std::string describe(const GameObject& root) {
  std::ostringstream out;
  // The root's path is always ".", so its name has to be written here or a leftover rename would
  // go unnoticed.
  out << "name=" << root.name() << ' ';
  describe(root, root, out);
  return out.str();
}

class InstantiateAgainTest : public QuorvexTest::SkillsFixture {
 protected:
  // A failed load is reported here but does not stop the test, so callers assert on the pointer
  // before using it.
  std::shared_ptr<const engine::Template> shipped(const std::string& path) {
    auto loaded = engine::Resources::instance().loadTemplate(engine::Resources::templatePath(path));
    EXPECT_NE(loaded, nullptr) << path;
    return loaded;
  }
  // Position and rotation are the same every time, which lets the world positions in two
  // descriptions be compared directly. The world owns the object returned.
  GameObject& copy(const engine::Template& original) {
    return world.instantiate(original, glm::vec3(0.0f, 5.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
};

// Everything a game may do to a copy before it goes: its fields, its children, its components,
// its flags; one child leaves the copy and lives on. The frames played in between fill its
// buffers. Returns the child that left.
GameObject& mutate(engine::World& world, GameObject& copy, const std::function<void()>& frame) {
  frame();
  Scrambler scramble;
  std::vector<engine::Component*> all;
  // Includes inactive children. The pointers are used up before anything is destroyed, and the
  // components added further down are not scrambled.
  copy.getComponentsInChildren(all, true);
  for (engine::Component* c : all) c->reflect(scramble);
  copy.setName("Renamed");
  copy.setTag("Enemy");
  copy.setLayer(7);
  copy.transform().setLocalScale(glm::vec3(3.0f));
  if (!copy.components().empty()) world.destroy(*copy.components().back());
  copy.addComponent<engine::SphereCollider>();
  // Three extra children make the indices below valid even for a template with none. In that case
  // Extra is destroyed, Other becomes the first child and leaves, and Third is switched off and
  // stays.
  world.createGameObject("Extra", &copy.transform()).addComponent<engine::MeshRenderer>();
  world.createGameObject("Other", &copy.transform());
  world.createGameObject("Third", &copy.transform());
  if (auto* b = copy.getComponentInChildren<engine::Behaviour>()) b->setEnabled(false);
  world.destroy(copy.transform().child(0).gameObject());
  // The destroyed child must be gone before the remaining ones are counted from zero again.
  frame();
  copy.transform().child(1).gameObject().setActive(false);
  GameObject& leaver = copy.transform().child(0).gameObject();
  // Without a parent it is no longer part of the copy, so destroying the copy does not take it
  // along.
  leaver.transform().setParent(nullptr);
  frame();
  return leaver;
}

TEST_F(InstantiateAgainTest, ACopyMadeAfterAChangedCopyWasDestroyedIsLikeTheFirstAndOldHandlesStayDead) {
  const char* const paths[] = {"Templates/Skills/Kunai", "Templates/Effects/FireExplosion",
                               "Templates/SoundElement", "Templates/Skills/FireBall0",
                               "Templates/Effects/PuffEffect"};
  // First copies of each, made before anything was destroyed: built from new storage.
  std::vector<std::shared_ptr<const engine::Template>> originals;
  // The first copies all stay alive together, so none of them can be built in storage given up by
  // another.
  std::vector<GameObject*> firsts;
  std::vector<std::string> fresh;
  for (const char* path : paths) {
    originals.push_back(shipped(path));
    ASSERT_NE(originals.back(), nullptr);
    firsts.push_back(&copy(*originals.back()));
    // Described straight after instantiation, with no frame in between. The later copy is
    // described at the same point, otherwise particles or start-up code could make the two differ.
    fresh.push_back(describe(*firsts.back()));
  }
  for (std::size_t i = 0; i < originals.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    GameObject& first = *firsts[i];
    GameObject& leaver = mutate(world, first, [this] { frame(); });
    // One handle of each sort: the object, its transform, a remaining child and a component. They
    // are taken while the copy is alive, since nothing may be read from it afterwards.
    const std::vector<engine::ObjectHandle> old{first.handle(), first.transform().handle(),
                                                first.transform().child(0).gameObject().handle(),
                                                first.components().back()->handle()};
    engine::Ref<engine::Behaviour> oldBehaviour = first.getComponentInChildren<engine::Behaviour>(true);
    // Kept as a number, because the object behind the reference will be gone when the addresses
    // are compared.
    const auto oldAddress = reinterpret_cast<std::uintptr_t>(&first);
    world.destroy(first);
    // Destruction is completed during the frame, so the storage is not free for the next copy
    // until this has run.
    frame();

    GameObject& again = copy(*originals[i]);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&again), oldAddress)
        << "the destroyed copy's storage is reused";
    EXPECT_EQ(describe(again), fresh[i]);
    for (engine::ObjectHandle h : old) EXPECT_EQ(engine::Object::resolve(h), nullptr);
    EXPECT_FALSE(oldBehaviour) << "a stale reference never sees the new copy";
    EXPECT_EQ(engine::Object::resolve(leaver.handle()), &leaver) << "the child that left lives on";
    world.destroy(again);
    // The child that left is not below the new copy and has to be destroyed separately, so nothing
    // is carried over to the next template.
    world.destroy(leaver);
    frame();
  }
}

// Allocations of instantiating again what was destroyed before, measured in a steady world.
TEST_F(InstantiateAgainTest, InstantiatingAShippedTemplateAgainAllocatesAlmostNothing) {
  struct Case {
    const char* path;
    // The most allocations allowed for the second copy, not for the first.
    long most;
  };
  const Case cases[] = {
      {"Templates/Skills/Kunai", 0},       {"Templates/Skills/FireBall0", 0},
      {"Templates/SoundElement", 0},       {"Templates/Effects/FireExplosion", 1},
      {"Templates/Effects/PuffEffect", 0}, {"Templates/Powers/Power1", 0},
  };
  // Tracing is closed before the counting starts, so that it adds nothing to the numbers.
  engine::Trace::close();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto original = shipped(c.path);
    ASSERT_NE(original, nullptr);
    long first = 0;
    {
      // The block limits the counter to the copy and its destroy call. The template is already
      // loaded, and the frame that completes the destruction runs outside it.
      AllocationCounter counter;
      world.destroy(copy(*original));
      first = counter.count();
    }
    frame();
    long again = 0;
    {
      AllocationCounter counter;
      // The same two calls as before, now with the storage of the first round available for reuse.
      world.destroy(copy(*original));
      again = counter.count();
    }
    frame();
    std::printf("instantiate %s: %ld allocations the first time, %ld again\n", c.path, first, again);
    // The first count is printed for information; the limit applies to the second alone.
    EXPECT_LE(again, c.most);
  }
}

}  // namespace
