/*
 * Builds the scene's objects, drives them through each frame and tears them down. Copying runs in
 * passes: the tree is cloned while original and copy are recorded in pairs, references are then
 * remapped, and hooks run last. An enabled behaviour waits in pendingStarts_ until its start has
 * run, then sits in live_, which feeds the update calls. Hooks may change these lists during a
 * walk, so entries are nulled in place, loops go by index and gaps are closed later. Destroy
 * requests queue handles, which flushDestroyed works off before rendering.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"

namespace engine {

namespace {
World* g_current = nullptr;

using ObjectMap = std::vector<std::pair<const Object*, Object*>>;

// Points references that name an object of the copied hierarchy at its copy.
class RemapVisitor final : public FieldVisitorBase {
 public:
  explicit RemapVisitor(const ObjectMap& map) : map_(map) {}
  using FieldVisitorBase::field;

  void refField(std::string_view, RefBase& value, const RefType&) override { remap(value); }
  void refListField(std::string_view, RefList& values, const RefType&) override {
    for (std::size_t i = 0; i < values.size(); ++i) remap(values.at(i));
  }

 private:
  void remap(RefBase& ref) const {
    const Object* target = ref.object();
    if (target == nullptr) return;
    // The binary search needs map_ sorted by original address, which instantiateImpl sees to. A
    // target that is not in the map lies outside the copied hierarchy, and its reference is left
    // as it is.
    auto it = std::lower_bound(map_.begin(), map_.end(), target,
                               [](const auto& entry, const Object* o) { return entry.first < o; });
    if (it != map_.end() && it->first == target) ref.rebind(it->second);
  }
  const ObjectMap& map_;
};

Behaviour* asBehaviour(const std::unique_ptr<Component>& c) {
  return dynamic_cast<Behaviour*>(c.get());
}
}  // namespace

World::World(std::uint32_t seed) : random_(std::make_unique<Random>(seed)) {
  timers_.time_ = &time_;
  // Worlds nest: with A created and then B, B is current, and destroying B makes A current again.
  previous_ = g_current;
  g_current = this;
  Trace::setClock(&time_);
}

World::~World() {
  // Quits while the members are still alive and this world is still current, so the last hooks can
  // use both.
  quit();
  if (g_current == this) g_current = previous_;
  // The trace clock points into this world's time_, so it has to move to the remaining world or be
  // cleared.
  Trace::setClock(g_current != nullptr ? &g_current->time_ : nullptr);
}

World* World::current() {
  return g_current;
}

// --- creation -------------------------------------------------------------------------------

GameObject& World::adopt(std::unique_ptr<GameObject> object) {
  GameObject& ref = *object;
  ref.world_ = this;
  // The index is the slot the push below fills. releaseObject finds the object through it, so
  // whatever moves entries of objects_ must renumber them, as compactObjects does.
  ref.worldIndex_ = static_cast<std::int64_t>(objects_.size());
  objects_.push_back(std::move(object));
  return ref;
}

GameObject& World::createGameObject(std::string name, Transform* parent) {
  GameObject& object = adopt(recycler_.take(name));
  if (parent != nullptr) object.transform_.attach(parent, parent->childCount());
  Trace::event("create").str("name", object.name());
  return object;
}

// Copies one node and, by recursion, its children in their order. Components are pushed straight
// into the list, not through onComponentAdded, so no hook runs on a half-built tree. The pairs
// added to cloneMap_ let the caller remap references once the whole tree exists.
GameObject& World::cloneNode(const GameObject& source) {
  ObjectMap& map = cloneMap_;
  GameObject& copy = adopt(recycler_.take(source.name()));
  copy.tag_ = source.tag_;
  copy.layer_ = source.layer_;
  copy.activeSelf_ = source.activeSelf_;
  copy.transform_.localPosition_ = source.transform_.localPosition_;
  copy.transform_.localRotation_ = source.transform_.localRotation_;
  copy.transform_.localScale_ = source.transform_.localScale_;
  map.emplace_back(&source, &copy);
  map.emplace_back(&source.transform_, &copy.transform_);
  for (const auto& component : source.components_) {
    std::unique_ptr<Component> clone = recycler_.copy(*component);
    clone->gameObject_ = &copy;
    map.emplace_back(component.get(), clone.get());
    copy.components_.push_back(std::move(clone));
  }
  for (const Transform* child : source.transform_.children_) {
    GameObject& childCopy = cloneNode(child->gameObject());
    childCopy.transform_.attach(&copy.transform_, copy.transform_.children_.size());
  }
  return copy;
}

GameObject& World::instantiateImpl(const GameObject& original, Transform* parent, const glm::vec3* position,
                                   const glm::quat* rotation) {
  cloneMap_.clear();
  GameObject& root = cloneNode(original);
  // Sorted by original address for the binary search in RemapVisitor.
  std::sort(cloneMap_.begin(), cloneMap_.end());
  RemapVisitor remap(cloneMap_);
  for (const auto& [source, copy] : cloneMap_) {
    // The map also holds game objects and transforms. The cast drops the former, and the
    // comparison drops the latter, whose pose cloneNode copied by hand.
    if (auto* component = dynamic_cast<Component*>(copy);
        component != nullptr && component != &component->transform()) {
      component->reflect(remap);
    }
  }
  // Emptied before any hook runs, because an awake below may instantiate again and use the same
  // map.
  cloneMap_.clear();
  // Attached only after cloning, so a parent inside the original does not add the copy to the tree
  // being copied.
  if (parent != nullptr) root.transform_.attach(parent, parent->childCount());
  // cloneNode wrote the pose directly into the fields, so the root is marked dirty by hand.
  root.transform_.markDirty();
  if (position != nullptr) root.transform_.setPosition(*position);
  if (rotation != nullptr) root.transform_.setRotation(*rotation);
  Trace::event("spawn").str("name", root.name());
  // Hooks come last, so awake sees remapped references, the final parent and the requested pose.
  // An inactive copy is not awoken here.
  if (root.activeInHierarchy()) activateHierarchy(root);
  return root;
}

GameObject& World::instantiate(const GameObject& original, Transform* parent) {
  return instantiateImpl(original, parent, nullptr, nullptr);
}

GameObject& World::instantiate(const GameObject& original, const glm::vec3& position,
                               const glm::quat& rotation, Transform* parent) {
  return instantiateImpl(original, parent, &position, &rotation);
}

GameObject& World::instantiate(const Template& original, Transform* parent) {
  return instantiateImpl(original.root(), parent, nullptr, nullptr);
}

GameObject& World::instantiate(const Template& original, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
  return instantiateImpl(original.root(), parent, &position, &rotation);
}

// --- lifecycle ------------------------------------------------------------------------------

void World::addLive(Behaviour& b) {
  // A negative index means "not in the list", which makes a second add harmless.
  if (b.liveIndex_ >= 0) return;
  b.liveIndex_ = static_cast<std::int32_t>(live_.size());
  live_.push_back(&b);
}

// Nulls the slot instead of erasing it, so a running forEachLive and the indices of the other
// behaviours stay valid. compactLive removes the gap later.
void World::removeLive(Behaviour& b) {
  if (b.liveIndex_ < 0) return;
  live_[static_cast<std::size_t>(b.liveIndex_)] = nullptr;
  b.liveIndex_ = -1;
  liveDirty_ = true;
}

void World::addPendingStart(Behaviour& b) {
  if (b.pendingStartIndex_ >= 0) return;
  b.pendingStartIndex_ = static_cast<std::int32_t>(pendingStarts_.size());
  pendingStarts_.push_back(&b);
}

// Works like removeLive, but needs no dirty flag: runPendingStarts skips nulls and clears the
// whole list at its end.
void World::removePendingStart(Behaviour& b) {
  if (b.pendingStartIndex_ < 0) return;
  pendingStarts_[static_cast<std::size_t>(b.pendingStartIndex_)] = nullptr;
  b.pendingStartIndex_ = -1;
}

// enableNotified_ pairs each onEnable with one onDisable. It is set before the hook, so a
// behaviour that disables itself there gets its onDisable and joins neither list. One that has
// started before goes straight back to live_ without a second start.
void World::enableBehaviour(Behaviour& b) {
  if (b.enableNotified_ || b.isDestroyed()) return;
  b.enableNotified_ = true;
  b.onEnable();
  if (!b.enableNotified_) return;  // disabled itself in onEnable
  if (b.started_) {
    addLive(b);
  } else {
    addPendingStart(b);
  }
}

// The flag and both list entries are cleared before the hook, so a nested disable returns at once
// and onDisable may enable the behaviour again.
void World::disableBehaviour(Behaviour& b) {
  if (!b.enableNotified_) return;
  b.enableNotified_ = false;
  removeLive(b);
  removePendingStart(b);
  b.onDisable();
}

void World::awakeAndEnable(Behaviour& b) {
  if (b.isDestroyed()) return;
  if (!b.awoken_) {
    // Set before the call, so that activation from inside awake cannot run awake twice.
    b.awoken_ = true;
    b.awake();
  }
  // Checked after awake, which may itself have disabled the behaviour or deactivated its object.
  if (b.enabled_ && b.gameObject().activeInHierarchy()) enableBehaviour(b);
}

void World::activateHierarchy(GameObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    // Checked again on each turn, because the previous hook may have deactivated or destroyed the
    // object. The size is also read anew, so components added by a hook are reached.
    if (!object.activeInHierarchy() || object.isDestroyed()) return;
    if (Behaviour* b = asBehaviour(object.components_[i])) awakeAndEnable(*b);
  }
  for (std::size_t i = 0; i < object.transform_.children_.size(); ++i) {
    if (!object.activeInHierarchy()) return;
    GameObject& child = object.transform_.children_[i]->gameObject();
    if (child.activeSelf_) activateHierarchy(child);
  }
}

void World::deactivateHierarchy(GameObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    if (Behaviour* b = asBehaviour(object.components_[i])) {
      timers_.cancelOwned(*b, true);
      disableBehaviour(*b);
    }
  }
  for (std::size_t i = 0; i < object.transform_.children_.size(); ++i) {
    GameObject& child = object.transform_.children_[i]->gameObject();
    // A child that is itself switched off is skipped with everything below it, since it was not
    // active through this parent.
    if (child.activeSelf_) deactivateHierarchy(child);
  }
}

void World::onComponentAdded(GameObject& object, Component& component) {
  // A behaviour added to an inactive object is awoken later, when activateHierarchy reaches it.
  if (quitting_ || !object.activeInHierarchy()) return;
  if (auto* b = dynamic_cast<Behaviour*>(&component)) awakeAndEnable(*b);
}

void World::runPendingStarts() {
  // The size is read on each turn, so a behaviour enabled by another's start is started in this
  // same pass.
  for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
    Behaviour* b = pendingStarts_[i];
    if (b == nullptr) continue;
    // The entry is cleared and started_ set before start runs. If start disables and re-enables
    // the behaviour, it then goes to live_ and not back here, and the addLive below finds it
    // already listed.
    pendingStarts_[i] = nullptr;
    b->pendingStartIndex_ = -1;
    b->started_ = true;
    b->start();
    if (b->enableNotified_) addLive(*b);
  }
  pendingStarts_.clear();
}

template <class Hook>
void World::forEachLive(Hook hook) {
  // The count is taken once, so behaviours that a hook makes live wait for the next walk. Slots
  // are read as they are reached, so those removed meanwhile are skipped.
  const std::size_t count = live_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = live_[i];
    if (b != nullptr && !b->isDestroyed() && !b->gameObject().isDestroyed()) hook(*b);
  }
}

// Must not run inside forEachLive, as it moves entries. For example, [a, null, c] becomes [a, c]
// and the index of c goes from 2 to 1.
void World::compactLive() {
  if (!liveDirty_) return;
  std::erase(live_, nullptr);
  for (std::size_t i = 0; i < live_.size(); ++i) live_[i]->liveIndex_ = static_cast<std::int32_t>(i);
  liveDirty_ = false;
}

std::size_t World::liveBehaviourCount() const {
  return static_cast<std::size_t>(
      std::count_if(live_.begin(), live_.end(), [](const Behaviour* b) { return b != nullptr; }));
}

// --- frame loop -----------------------------------------------------------------------------

void World::addSystem(FramePhase phase, FrameSystem& system) {
  systems_[static_cast<std::size_t>(phase)].push_back(&system);
  // A system may be registered in several phases but is listed once here, so it hears of each
  // destroyed object once.
  if (std::find(allSystems_.begin(), allSystems_.end(), &system) == allSystems_.end())
    allSystems_.push_back(&system);
}

void World::removeSystem(FrameSystem& system) {
  for (auto& list : systems_) std::erase(list, &system);
  std::erase(allSystems_, &system);
}

void World::runSystems(FramePhase phase) {
  auto& list = systems_[static_cast<std::size_t>(phase)];
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->tick(*this, phase);
}

void World::runFixedStep() {
  time_.inFixedStep_ = true;
  // Behaviours enabled by an earlier step get their start before their first fixedUpdate.
  runPendingStarts();
  forEachLive([](Behaviour& b) { b.fixedUpdate(); });
  runSystems(FramePhase::FixedStep);
  // Advanced after the hooks and systems, which therefore see the time at which the step begins.
  time_.fixedTime_ += time_.fixedDeltaTime_;
  time_.inFixedStep_ = false;
}

void World::step(float realDelta) {
  if (quitting_) return;
  // A negative delta counts as zero and a long stall is cut to the maximum, for the unscaled clock
  // as well.
  const float delta = std::clamp(realDelta, 0.0f, time_.maximumDeltaTime_);
  ++time_.frameCount_;
  time_.unscaledDeltaTime_ = delta;
  time_.unscaledTime_ += delta;
  time_.deltaTime_ = time_.held() ? 0.0f : delta * time_.timeScale_;
  time_.time_ += time_.deltaTime_;

  runSystems(FramePhase::Input);
  runPendingStarts();

  accumulator_ += time_.deltaTime_;
  const double fixed = time_.fixedDeltaTime_;
  int steps = 0;
  // The tolerance lets a sum that rounding left just short of a step still run it. With a fixed
  // step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over to the next frame.
  while (accumulator_ + 1e-7 >= fixed && steps < maxFixedSteps_) {
    runFixedStep();
    accumulator_ -= fixed;
    ++steps;
  }
  // With a cap of 8, a step of 0.02 and 0.25 accumulated, eight steps use 0.16, and of the
  // remaining 0.09 only 0.01 is kept.
  if (accumulator_ >= fixed) accumulator_ = std::fmod(accumulator_, fixed);  // drop what the cap left over
  // A step run on the tolerance leaves a tiny negative rest.
  if (accumulator_ < 0.0) accumulator_ = 0.0;

  // Catches behaviours enabled during the fixed steps, so start comes before their first update.
  runPendingStarts();
  forEachLive([](Behaviour& b) { b.update(); });
  timers_.tick(time_);
  runSystems(FramePhase::Tweens);
  runSystems(FramePhase::Animation);
  // Runs after timers, tweens and animation, so lateUpdate sees what they changed this frame.
  forEachLive([](Behaviour& b) { b.lateUpdate(); });
  // Flushed before rendering, so systems in that phase no longer meet the destroyed objects, and
  // before compactLive, because disabling behaviours leaves gaps in live_.
  flushDestroyed();
  compactLive();
  runSystems(FramePhase::Render);
  runSystems(FramePhase::Audio);
  Trace::flush();  // the frame is over: its lines go out whole
}

// --- destruction ----------------------------------------------------------------------------

void World::markDestroyRequested(GameObject& object) {
  // Marks the whole subtree at once, so a later request for a descendant is refused and only the
  // top object is queued.
  object.destroyRequested_ = true;
  for (const auto& c : object.components_) c->destroyRequested_ = true;
  for (Transform* child : object.transform_.children_) markDestroyRequested(child->gameObject());
}

void World::destroy(GameObject& object, float delay) {
  if (object.world_ != this || object.destroyRequested_ || quitting_) return;
  if (delay > 0.0f) {
    // The object is not marked while the timer runs, so an earlier destroy still works. The
    // callback holds a handle, which resolves to nothing if the object has gone by then.
    timers_.start(
        nullptr, object.handle(), delay,
        [this, handle = object.handle()] {
          if (auto* o = dynamic_cast<GameObject*>(Object::resolve(handle))) destroy(*o);
        },
        false, false);
    return;
  }
  markDestroyRequested(object);
  destroyQueue_.push_back(object.handle());
}

void World::destroy(Component& component) {
  if (component.world() != this || component.destroyRequested_ || quitting_) return;
  if (&component == &component.transform()) return;  // a transform goes with its object
  component.destroyRequested_ = true;
  componentDestroyQueue_.push_back(component.handle());
}

void World::markPersistent(GameObject& root) {
  if (root.transform_.parent() == nullptr) root.persistent_ = true;
}

// destroy only queues here, so objects_ does not change during the loop.
void World::unloadScene() {
  for (const auto& o : objects_) {
    if (o != nullptr && o->transform_.parent() == nullptr && !o->persistent_) destroy(*o);
  }
}

void World::collectSubtree(GameObject& object, std::vector<GameObject*>& out) const {
  out.push_back(&object);
  for (Transform* child : object.transform_.children_) collectSubtree(child->gameObject(), out);
}

// Works in passes over the whole subtree: every behaviour is disabled before the first onDestroy,
// and nothing is released until all hooks and systems have been told. Hooks can thus still reach
// the other objects of the subtree. A destroy called from a hook only queues, so it does not
// overwrite scratch_.
void World::destroyNow(GameObject& object) {
  scratch_.clear();
  collectSubtree(object, scratch_);
  Trace::event("destroy").str("name", object.name());
  for (GameObject* o : scratch_) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      if (Behaviour* b = asBehaviour(o->components_[i])) disableBehaviour(*b);
    }
  }
  for (GameObject* o : scratch_) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      // A behaviour that was never awoken gets no onDestroy.
      if (Behaviour* b = asBehaviour(o->components_[i]); b != nullptr && b->awoken_) b->onDestroy();
    }
  }
  for (GameObject* o : scratch_) {
    for (FrameSystem* s : allSystems_) s->onObjectDestroyed(*this, *o);
    for (const auto& c : o->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) timers_.cancelOwned(*b, false);
    }
  }
  object.transform_.detach();
  // collectSubtree lists parents before their descendants, so walking backwards releases children
  // first.
  for (auto it = scratch_.rbegin(); it != scratch_.rend(); ++it) releaseObject(**it);
  scratch_.clear();
}

void World::destroyComponentNow(Component& component) {
  GameObject& owner = component.gameObject();
  if (auto* b = dynamic_cast<Behaviour*>(&component)) {
    disableBehaviour(*b);
    if (b->awoken_) b->onDestroy();
    timers_.cancelOwned(*b, false);
  }
  auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                         [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
  if (it == owner.components_.end()) return;
  // Taken out of the list before release, so the owner no longer holds the component when it is
  // torn down.
  std::unique_ptr<Component> removed = std::move(*it);
  owner.components_.erase(it);
  recycler_.release(std::move(removed));
}

void World::releaseObject(GameObject& object) {
  const auto index = static_cast<std::size_t>(object.worldIndex_);
  recycler_.release(std::move(objects_[index]));
  objectsDirty_ = true;
}

// Closes the gaps that releaseObject leaves and renumbers the rest. Erasing keeps the order, on
// which creation order in roots and find depends.
void World::compactObjects() {
  if (!objectsDirty_) return;
  std::erase(objects_, nullptr);
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->worldIndex_ = static_cast<std::int64_t>(i);
  objectsDirty_ = false;
}

void World::flushDestroyed() {
  // onDisable and onDestroy may request more destruction, so both queues are worked off until they
  // stay empty. Handles of things already gone, such as a child destroyed before its queued
  // parent, resolve to null and are skipped.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    for (std::size_t i = 0; i < componentDestroyQueue_.size(); ++i) {
      if (auto* c = dynamic_cast<Component*>(Object::resolve(componentDestroyQueue_[i])))
        destroyComponentNow(*c);
    }
    componentDestroyQueue_.clear();
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
      if (auto* o = dynamic_cast<GameObject*>(Object::resolve(destroyQueue_[i]))) destroyNow(*o);
    }
    destroyQueue_.clear();
  }
  compactObjects();
}

void World::quit() {
  if (quitting_) return;
  // Set first, so that from here on destroy, step and the awakening of added components do nothing
  // when a hook calls them.
  quitting_ = true;
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (o == nullptr) continue;
    for (std::size_t k = 0; k < o->components_.size(); ++k) {
      if (Behaviour* b = asBehaviour(o->components_[k]); b != nullptr && b->awoken_) b->onApplicationQuit();
    }
  }
  // Systems are let go first: at exit nothing needs to hear of each object, and a system may
  // already be gone when its world is destroyed.
  for (auto& list : systems_) list.clear();
  allSystems_.clear();
  // Roots are gathered as handles first, because the hooks run by destroyNow may change objects_.
  std::vector<ObjectHandle> roots;
  for (const auto& o : objects_) {
    if (o != nullptr && o->transform_.parent() == nullptr) roots.push_back(o->handle());
  }
  for (ObjectHandle h : roots) {
    if (auto* o = dynamic_cast<GameObject*>(Object::resolve(h))) destroyNow(*o);
  }
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  compactObjects();
  timers_.clear();
  live_.clear();
  pendingStarts_.clear();
}

// --- queries --------------------------------------------------------------------------------

void World::roots(std::vector<GameObject*>& out) const {
  // A slot is null between an object's release and compactObjects, so queries made from hooks must
  // skip it. Results are appended to out, which is not cleared.
  for (const auto& o : objects_) {
    if (o != nullptr && o->transform_.parent() == nullptr) out.push_back(o.get());
  }
}

// Objects are tried in creation order, and inactive ones are passed over even when the name
// matches.
GameObject* World::find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (o != nullptr && o->name() == name && o->activeInHierarchy()) return o.get();
  }
  return nullptr;
}

void World::findWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (const auto& o : objects_) {
    if (o != nullptr && o->tag() == tag && o->activeInHierarchy()) out.push_back(o.get());
  }
}

}  // namespace engine
