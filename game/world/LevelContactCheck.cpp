/*
 * Finds the listeners in a template that wait for something placed in their level, and reports
 * those that the nearest such thing cannot meet under the physics pair rule. Check builds a Level
 * and runs two passes over it. The first, collect, walks the template and the templates its
 * placeholders place, and writes colliders and waiting listeners into two flat lists with
 * positions in level space. The second, check, needs both lists complete, because a listener may
 * be set off by a collider collected after it. Nothing is simulated: the verdict comes from the
 * template objects as they stand.
 */
#include "game/world/LevelContactCheck.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/ContentRoot.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/TemplatePaths.h"
#include "game/world/LevelContactListener.h"
#include "game/world/Map.h"
#include "game/world/TemplatePlaceholder.h"

namespace Quorvex {

namespace {

using PairSide = engine::PhysicsWorld::PairSide;

// Placeholders may place templates that hold placeholders; deeper than this is not followed.
constexpr int kMaxPlacementDepth = 4;

// A collider of the template where it stands once the level is made.
struct StandingCollider {
  const engine::Collider* collider = nullptr;
  glm::vec3 position{0.0f};
  // For a collider of a placed copy: the body above the copy's root, if any.
  const engine::Rigidbody* outerBody = nullptr;
  std::string name;
  std::string where;
};

struct WaitingListener {
  const LevelContactListener* listener = nullptr;
  const engine::GameObject* object = nullptr;
  glm::vec3 position{0.0f};
  std::string name;
  std::string where;
};

// How the objects of one template stand in the level: the pose its root is put at, and where the
// file names them.
struct Placing {
  glm::mat4 place{1.0f};        // the world pose of the copy's root
  glm::mat4 rootInverse{1.0f};  // undoes the root's own pose in its template
  const engine::Rigidbody* outerBody = nullptr;
  std::string prefix;                    // names the placement the objects came in by
  const TemplatePaths* paths = nullptr;  // JSON pointers of the objects, for the checked file itself
  std::string where;                     // otherwise: the pointer of the placement
};

std::string hierarchyName(const engine::Transform& t) {
  const std::string& own = t.gameObject().name();
  return t.parent() == nullptr ? own : hierarchyName(*t.parent()) + "/" + own;
}

// The nearest enabled body strictly above `object`: where a copy placed in its stead hangs.
const engine::Rigidbody* bodyAbove(const engine::GameObject& object) {
  for (const engine::Transform* t = object.transform().parent(); t != nullptr; t = t->parent()) {
    const auto* body = t->gameObject().getComponent<engine::Rigidbody>();
    if (body != nullptr && body->enabled()) return body;
  }
  return nullptr;
}

class Level {
 public:
  explicit Level(const engine::LayerCollisionMatrix& layers) : layers_(layers) {}

  // An object's pose is place * rootInverse * its own pose. For the checked template both factors
  // are identity. For a copy they cancel the root's own pose, so the root lands exactly on the
  // placeholder: without rotation or scale, a root authored at x = 2, its child at x = 3 and a
  // placeholder at x = 10 put the child at x = 11.
  void collect(const engine::Template& made, const Placing& placing, int depth) {
    for (const auto& owned : made.objects()) {
      const engine::GameObject& object = *owned;
      const glm::mat4 pose = placing.place * placing.rootInverse * object.transform().localToWorldMatrix();
      const glm::vec3 position(pose[3]);
      const std::string name = placing.prefix + hierarchyName(object.transform());
      const std::string& where = placing.paths != nullptr ? placing.paths->Where(object) : placing.where;
      for (const auto& component : object.components()) {
        if (const auto* collider = dynamic_cast<const engine::Collider*>(component.get())) {
          colliders_.push_back({collider, position, placing.outerBody, name, where});
        }
        if (const auto* listener = dynamic_cast<const LevelContactListener*>(component.get());
            listener != nullptr && listener->WaitsForLevelContact()) {
          listeners_.push_back({listener, &object, position, name, where});
        }
        const auto* placeholder = dynamic_cast<const TemplatePlaceholder*>(component.get());
        // The checked template is depth 0, so copies are collected down to depth 4. The limit also
        // ends the recursion when a template places itself, directly or through others.
        if (placeholder == nullptr || depth >= kMaxPlacementDepth) continue;
        const engine::Template* placed = load(placeholder->PlacedTemplate());
        if (placed == nullptr) continue;
        // A body above the placeholder in this template is closer than one inherited from an outer
        // placement, so it wins; the outer one is only the fallback.
        const engine::Rigidbody* above = bodyAbove(object);
        Placing inner{pose,
                      glm::inverse(placed->root().transform().localToWorldMatrix()),
                      above != nullptr ? above : placing.outerBody,
                      name + " > ",
                      nullptr,
                      where};
        collect(*placed, inner, depth + 1);
      }
    }
  }

  // Only the nearest setter is judged: if it cannot meet the listener, that is a fault even when a
  // farther one could. Finding no setter is a fault only in a level, since a template without a
  // Map may itself be placed in a level that supplies one.
  void check(bool isLevel, const std::string& file, std::vector<engine::ContentError>& faults) const {
    for (const WaitingListener& waiting : listeners_) {
      const StandingCollider* nearest = nearestSetting(waiting);
      if (nearest == nullptr) {
        if (isLevel) {
          faults.push_back({file, waiting.where,
                            "\"" + waiting.name +
                                "\" waits for something placed in its level to set it off, and nothing in "
                                "this level can",
                            0, 0});
        }
        continue;
      }
      std::string why;
      if (!meets(waiting, *nearest, why)) {
        faults.push_back({file, nearest->where,
                          std::string("the ") + (nearest->collider->isTrigger() ? "trigger" : "collider") +
                              " of \"" + nearest->name + "\" is what sets off \"" + waiting.name + "\" (at " +
                              waiting.where + "), but the two can never meet: " + why,
                          0, 0});
      }
    }
  }

 private:
  // A name is read once. An entry left null by a failed read stays in the map too, so a broken
  // template named by ten placeholders costs one read and is skipped by collect each time. The map
  // owns the templates, which keeps the collected pointers valid.
  const engine::Template* load(const std::string& name) {
    auto [it, fresh] = placed_.try_emplace(name);
    if (fresh) {
      engine::TemplateLoader::Result read = engine::TemplateLoader().loadFile(
          engine::ContentRoot::resolve(engine::Resources::templatePath(name)));
      it->second = std::move(read.value);
    }
    return it->second.get();
  }

  // Contacts reach a listener through the colliders of its object and of its body.
  static bool heardBy(const StandingCollider& standing, const WaitingListener& waiting) {
    const engine::Rigidbody* body = standing.collider->attachedRigidbody();
    return &standing.collider->gameObject() == waiting.object ||
           (body != nullptr && &body->gameObject() == waiting.object);
  }

  const StandingCollider* nearestSetting(const WaitingListener& waiting) const {
    const StandingCollider* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const StandingCollider& standing : colliders_) {
      // The listener's own colliders are left out, or an object that matches its own SetOffBy
      // would come out nearest, at distance 0.
      if (heardBy(standing, waiting) || !waiting.listener->SetOffBy(standing.collider->gameObject()))
        continue;
      const float distance = glm::distance(standing.position, waiting.position);
      if (distance < best) {
        best = distance;
        nearest = &standing;
      }
    }
    return nearest;
  }

  // A copy's colliders know only the bodies inside their own template. Where that gives none, the
  // body above the placeholder stands in, as it would once the copy hangs there; without this the
  // collider would count as static.
  PairSide sideOf(const StandingCollider& standing) const {
    PairSide side = engine::PhysicsWorld::pairSideOf(*standing.collider, layers_);
    if (side.body == nullptr && standing.outerBody != nullptr) {
      side.body = standing.outerBody;
      side.dynamic = !standing.outerBody->isKinematic();
    }
    return side;
  }

  // Called after the pair rule has said no, so the last line is what remains once the other causes
  // are ruled out. The null test must come first: two sides without a body would also pass the
  // a.body == b.body test and be reported as one body.
  static std::string whyApart(const PairSide& a, const PairSide& b) {
    if (a.body == nullptr && b.body == nullptr)
      return "neither has a Rigidbody on its object or an ancestor, and the simulation pairs no two static "
             "colliders (a kinematic Rigidbody on the one that moves or appears would let them meet)";
    if (a.body == b.body) return "they belong to one body";
    if ((a.collidesWith & b.layers) == 0 || (b.collidesWith & a.layers) == 0)
      return "their layers ignore each other";
    return "two solids meet only when one of them has a dynamic body";
  }

  // One pairing collider of the listener is enough. When none pairs, why tells the reason for the
  // first one tried, or that the listener has no collider at all; it must come in empty.
  bool meets(const WaitingListener& waiting, const StandingCollider& setter, std::string& why) const {
    const PairSide theirs = sideOf(setter);
    for (const StandingCollider& own : colliders_) {
      if (!heardBy(own, waiting)) continue;
      const PairSide mine = sideOf(own);
      if (engine::PhysicsWorld::pairs(mine, theirs)) return true;
      if (why.empty()) why = whyApart(mine, theirs);
    }
    if (why.empty()) why = "\"" + waiting.name + "\" has no collider";
    return false;
  }

  const engine::LayerCollisionMatrix& layers_;
  std::vector<StandingCollider> colliders_;
  std::vector<WaitingListener> listeners_;
  std::map<std::string, std::unique_ptr<engine::Template>> placed_;
};

}  // namespace

std::vector<engine::ContentError> LevelContactCheck::Check(const engine::Template& made,
                                                           const std::filesystem::path& file,
                                                           const engine::LayerCollisionMatrix& layers) {
  const TemplatePaths paths(made, file);
  Level level(layers);
  Placing own;
  own.paths = &paths;
  level.collect(made, own, 0);
  std::vector<engine::ContentError> faults;
  level.check(made.root().getComponent<Map>() != nullptr, file.string(), faults);
  return faults;
}

}  // namespace Quorvex
