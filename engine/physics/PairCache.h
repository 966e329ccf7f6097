#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <vector>

namespace engine {

// Bullet's hashed pair cache that also keeps, for each broadphase proxy, the proxies it is paired
// with, so that the pairs of one object are found by lookup instead of by a walk over every pair
// in the world. Taking an object's pairs out or cleaning them does exactly what that walk does, in
// its order (from the front of the pair array, a pair moved into a freed place looked at again),
// so the simulation stays the same step for step; only the pairs of other objects are skipped.
// Each pair is written down as two links, one in the list of either proxy, held in one recycled
// table that grows only when the world holds more pairs than ever before; the pair's user data
// names one of them, so a pair leaves its lists at once. A proxy's list starts at
// the third user index of its collision object, which this cache owns (-1, Bullet's default, for
// an object without pairs).
class PairCache final : public btHashedOverlappingPairCache {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
  void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                              btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

  // How many pairs `proxy` is in.
  int pairCountOf(const btBroadphaseProxy& proxy) const;

 private:
  struct Link {
    btBroadphaseProxy* other = nullptr;
    int next = -1;  // in the list of the same proxy, or in the free list
    int prev = -1;
    int twin = -1;  // the link of the same pair in the other proxy's list
  };

  int newLink();
  // Links a new pair into the lists of both proxies; returns the link in the list of `proxy0`.
  int link(btBroadphaseProxy& proxy0, btBroadphaseProxy& proxy1);
  // Takes both links of the pair that `link` stands for out of their lists.
  void unlink(int link);
  void detach(int link, btBroadphaseProxy& owner);
  // Fills scratch_ with the pairs of `proxy`, front of the pair array first; false for none.
  bool ownPairsInOrder(btBroadphaseProxy& proxy);

  std::vector<Link> links_;
  int free_ = -1;
  std::vector<btBroadphasePair*> scratch_;
};

}  // namespace engine
