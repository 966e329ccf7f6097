/*
 * Runs two sphere worlds in lockstep, one on Bullet's own hashed pair cache and one on
 * engine::PairCache, and compares them after each pseudo-random change. SphereWorld wraps a Bullet
 * collision world and reports its state by object number, so that two worlds holding different
 * pointers can be compared. The test draws each choice once from a Sequence, applies it to both
 * worlds, then compares pairs and manifolds in order. At the end it checks the indexed cache's
 * count per object against a plain scan of its pair array.
 */
#include "engine/physics/PairCache.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kObjects = 60;

// A collision world of spheres in a small box, on a given pair cache, so that many overlap.
class SphereWorld {
 public:
  // The broadphase uses the given cache without owning it, so the cache must outlive this world.
  // The objects start outside the world, with no broadphase handle, until place() adds them.
  explicit SphereWorld(btOverlappingPairCache* cache)
      : dispatcher_(&configuration_),
        broadphase_(cache),
        world_(&dispatcher_, &broadphase_, &configuration_) {
    for (int i = 0; i < kObjects; ++i) {
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(&shape_);
      object->setUserIndex(i);
      objects_.push_back(std::move(object));
    }
  }
  ~SphereWorld() {
    // objects_ is declared after world_ and so is destroyed before it. Without this removal, the
    // destructor of world_ would still reach for objects that are already freed.
    for (auto& object : objects_) {
      if (object->getBroadphaseHandle() != nullptr) world_.removeCollisionObject(object.get());
    }
  }

  void place(int i, const btVector3& at) {
    btCollisionObject& object = *objects_[static_cast<std::size_t>(i)];
    object.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    // The broadphase handle tells whether the object is in the world: null before the first
    // place() and again after remove(), so either way the next place() adds it afresh.
    if (object.getBroadphaseHandle() == nullptr) {
      world_.addCollisionObject(&object);
    } else {
      world_.updateSingleAabb(&object);
    }
  }
  void remove(int i) {
    btCollisionObject& object = *objects_[static_cast<std::size_t>(i)];
    if (object.getBroadphaseHandle() != nullptr) world_.removeCollisionObject(&object);
  }
  void dropPairsOf(int i) {
    // Takes the pairs out of the cache while the object stays in the world. An object outside the
    // world has no proxy, and the call does nothing.
    if (btBroadphaseProxy* proxy = objects_[static_cast<std::size_t>(i)]->getBroadphaseHandle())
      cache().removeOverlappingPairsContainingProxy(proxy, &dispatcher_);
  }
  void cleanPairsOf(int i) {
    // Unlike dropPairsOf(), this keeps the pairs in the array and frees only their collision
    // algorithms, and the manifolds with them; a later collide() creates them again.
    if (btBroadphaseProxy* proxy = objects_[static_cast<std::size_t>(i)]->getBroadphaseHandle())
      cache().cleanProxyFromPairs(proxy, &dispatcher_);
  }
  void collide() { world_.performDiscreteCollisionDetection(); }

  // The pairs front to back, then the contact manifolds in order, by object number.
  std::vector<std::pair<int, int>> state() {
    std::vector<std::pair<int, int>> out;
    const btBroadphasePairArray& pairs = cache().getOverlappingPairArray();
    for (int p = 0; p < pairs.size(); ++p)
      out.emplace_back(number(*pairs[p].m_pProxy0), number(*pairs[p].m_pProxy1));
    // Separates the two lists. Object numbers run from 0 to 59, so no real entry can equal it, and
    // a pair lost from one list cannot be made up for by an extra manifold in the other.
    out.emplace_back(-1, -1);
    for (int m = 0; m < dispatcher_.getNumManifolds(); ++m) {
      const btPersistentManifold& manifold = *dispatcher_.getManifoldByIndexInternal(m);
      out.emplace_back(manifold.getBody0()->getUserIndex(), manifold.getBody1()->getUserIndex());
    }
    return out;
  }
  btOverlappingPairCache& cache() { return *broadphase_.getOverlappingPairCache(); }
  btBroadphaseProxy* proxyOf(int i) { return objects_[static_cast<std::size_t>(i)]->getBroadphaseHandle(); }

 private:
  static int number(const btBroadphaseProxy& proxy) {
    return static_cast<const btCollisionObject*>(proxy.m_clientObject)->getUserIndex();
  }

  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  btSphereShape shape_{0.6f};
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

// A fixed sequence of numbers, the same on every run.
class Sequence {
 public:
  std::uint32_t next() {
    // Unsigned arithmetic wraps modulo 2^32. The low bits of such a generator repeat after short
    // periods, so the result leaves out the lowest eight.
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
  // Gives 2001 evenly spaced values, both ends included: for extent 3, a remainder of 0 gives -3,
  // 500 gives -1.5 and 2000 gives 3.
  float within(float extent) { return extent * (static_cast<float>(next() % 2001u) / 1000.0f - 1.0f); }

 private:
  std::uint32_t state_ = 12345u;
};

// The indexed cache must leave Bullet's pairs and contact manifolds in exactly the order Bullet's
// own cache does, whatever happens to the objects: the simulation's results depend on that order.
TEST(PairCacheTest, PairsAndManifoldsStayInTheOrderOfBulletsOwnCacheThroughEveryChange) {
  // Both caches are declared before the worlds that use them, so they are destroyed after them.
  btHashedOverlappingPairCache plainCache;
  engine::PairCache indexedCache;
  SphereWorld plain(&plainCache);
  SphereWorld indexed(&indexedCache);
  Sequence random;
  for (int i = 0; i < kObjects; ++i) {
    const btVector3 at(random.within(3.0f), random.within(3.0f), random.within(3.0f));
    plain.place(i, at);
    indexed.place(i, at);
  }
  for (int round = 0; round < 400; ++round) {
    const int i = random.below(kObjects);
    const int action = random.below(5);
    // Drawn before the loop over the worlds, so that both get the same position; drawing inside it
    // would make them diverge.
    const btVector3 at(random.within(3.0f), random.within(3.0f), random.within(3.0f));
    for (SphereWorld* w : {&plain, &indexed}) {
      switch (action) {
        case 0:
          w->place(i, at);
          break;
        case 1:
          w->remove(i);
          break;
        case 2:
          w->dropPairsOf(i);
          break;
        case 3:
          w->cleanPairsOf(i);
          break;
        default:
          w->collide();
          break;
      }
    }
    ASSERT_EQ(plain.state(), indexed.state()) << "round " << round << ", action " << action;
  }
  // Its own count of an object's pairs agrees with the pairs there are.
  for (int i = 0; i < kObjects; ++i) {
    const btBroadphaseProxy* proxy = indexed.proxyOf(i);
    if (proxy == nullptr) continue;
    int pairs = 0;
    const btBroadphasePairArray& all = indexed.cache().getOverlappingPairArray();
    // A pair adds one, whichever side the object is on.
    for (int p = 0; p < all.size(); ++p) pairs += all[p].m_pProxy0 == proxy || all[p].m_pProxy1 == proxy;
    EXPECT_EQ(indexedCache.pairCountOf(*proxy), pairs) << "object " << i;
  }
}

}  // namespace
