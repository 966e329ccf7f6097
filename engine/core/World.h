#pragma once

#include <array>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRecycler.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TimerManager.h"

namespace engine {

class Behaviour;
class Component;
class Template;

// The scene and its frame loop: owns every live game object, runs the lifecycle hooks, the
// fixed-step accumulator, timers and the engine systems in the order of FrameSystem.h, and
// destroys objects at the end of the frame in which their destruction was requested.
// A destroyed object's storage (the object, its transform and its components) is kept for the
// objects made next (see ObjectRecycler): nobody can tell. Its destructors and OnDestroy run when
// it is destroyed, its handles and Refs read as dead from then on and never name what is built
// in the same storage later; what is built there gets fresh ids and handles, the fields its
// constructor or copy gives it and the same hooks, in the same order, as a new object.
class World {
 public:
  explicit World(std::uint32_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world most recently created and not yet destroyed.
  static World* current();

  GameObject& createGameObject(std::string name = "GameObject", Transform* parent = nullptr);
  // Copies `original` and its descendants with every component's fields; references inside the
  // copied hierarchy are remapped to the copy. The copy keeps the original's local pose under
  // `parent` (world root when null).
  GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                          Transform* parent = nullptr);
  GameObject& instantiate(const Template& original, Transform* parent = nullptr);
  GameObject& instantiate(const Template& original, const glm::vec3& position, const glm::quat& rotation,
                          Transform* parent = nullptr);

  // Destruction takes effect at the end of the current frame (or after `delay` seconds of game
  // time); code later in the same frame still runs and still sees the object.
  void destroy(GameObject& object, float delay = 0.0f);
  void destroy(Component& component);
  // Keeps a root object across scene unloads.
  void markPersistent(GameObject& root);
  // Requests the destruction of every root object that is not persistent.
  void unloadScene();

  // Runs one frame of `realDelta` seconds.
  void step(float realDelta);
  // Tells every behaviour the application is quitting, lets go of the systems, then destroys
  // everything.
  void quit();
  bool isQuitting() const { return quitting_; }

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return *random_; }
  void setRandom(std::unique_ptr<Random> random) { random_ = std::move(random); }
  TimerManager& timers() { return timers_; }
  const TimerManager& timers() const { return timers_; }
  void setMaxFixedStepsPerFrame(int steps) { maxFixedSteps_ = steps; }

  void addSystem(FramePhase phase, FrameSystem& system);
  void removeSystem(FrameSystem& system);
  // The first registered system of type T, or null.
  template <class T>
  T* findSystem() const {
    for (FrameSystem* s : allSystems_) {
      if (auto* t = dynamic_cast<T*>(s)) return t;
    }
    return nullptr;
  }

  std::size_t objectCount() const { return objects_.size(); }
  // Root objects in creation order.
  void roots(std::vector<GameObject*>& out) const;
  // First active object with this name, or null.
  GameObject* find(std::string_view name) const;
  void findWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  template <class T>
  T* findObjectOfType() const {
    for (const auto& o : objects_) {
      if (!o->activeInHierarchy()) continue;
      if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
  }
  // Number of behaviours that receive update calls this frame.
  std::size_t liveBehaviourCount() const;

 private:
  friend class GameObject;
  friend class Behaviour;

  GameObject& adopt(std::unique_ptr<GameObject> object);
  GameObject& instantiateImpl(const GameObject& original, Transform* parent, const glm::vec3* position,
                              const glm::quat* rotation);
  GameObject& cloneNode(const GameObject& source);
  void addLive(Behaviour& b);
  void removeLive(Behaviour& b);
  void addPendingStart(Behaviour& b);
  void removePendingStart(Behaviour& b);
  void markDestroyRequested(GameObject& object);
  void compactObjects();
  void activateHierarchy(GameObject& object);
  void deactivateHierarchy(GameObject& object);
  void awakeAndEnable(Behaviour& b);
  void enableBehaviour(Behaviour& b);
  void disableBehaviour(Behaviour& b);
  void onComponentAdded(GameObject& object, Component& component);
  void runPendingStarts();
  void runFixedStep();
  template <class Hook>
  void forEachLive(Hook hook);
  void compactLive();
  void runSystems(FramePhase phase);
  void flushDestroyed();
  void destroyNow(GameObject& object);
  void destroyComponentNow(Component& component);
  void releaseObject(GameObject& object);
  void collectSubtree(GameObject& object, std::vector<GameObject*>& out) const;

  ObjectRecycler recycler_;  // outlives the objects, which go back to it
  Time time_;
  std::unique_ptr<Random> random_;
  TimerManager timers_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Behaviour*> live_;
  std::vector<Behaviour*> pendingStarts_;
  std::vector<ObjectHandle> destroyQueue_;
  std::vector<ObjectHandle> componentDestroyQueue_;
  std::vector<GameObject*> scratch_;
  std::vector<std::pair<const Object*, Object*>> cloneMap_;  // original to copy, while copying
  std::array<std::vector<FrameSystem*>, static_cast<std::size_t>(FramePhase::Count)> systems_;
  std::vector<FrameSystem*> allSystems_;
  double accumulator_ = 0.0;
  int maxFixedSteps_ = 8;
  bool liveDirty_ = false;
  bool objectsDirty_ = false;
  bool quitting_ = false;
  World* previous_ = nullptr;
};

}  // namespace engine
