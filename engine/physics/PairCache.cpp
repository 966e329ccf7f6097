#include "engine/physics/PairCache.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

constexpr int kNoLink = -1;

btCollisionObject& objectOf(const btBroadphaseProxy& proxy) {
  return *static_cast<btCollisionObject*>(proxy.m_clientObject);
}

int firstLinkOf(const btBroadphaseProxy& proxy) {
  return objectOf(proxy).getUserIndex3();
}

}  // namespace

// A new pair carries the number of one of its links in its user data, which nothing else uses.
btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
  const int before = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
  if (getNumOverlappingPairs() > before)
    pair->m_internalInfo1 = reinterpret_cast<void*>(static_cast<std::intptr_t>(link(*proxy0, *proxy1)));
  return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                       btDispatcher* dispatcher) {
  const int before = getNumOverlappingPairs();
  void* userData = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
  if (getNumOverlappingPairs() < before) unlink(static_cast<int>(reinterpret_cast<std::intptr_t>(userData)));
  return userData;
}

// A walk from the front of the array removes the first pair of the proxy it meets, and then looks
// again at the freed place, where the last pair of the array was moved: so the pairs go front to
// back, except that whenever the last pair is the proxy's own it goes next, from the freed place.
void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  if (!ownPairsInOrder(*proxy)) return;
  std::size_t front = 0;
  std::size_t back = scratch_.size();
  while (front < back) {
    btBroadphasePair* pair = scratch_[front];
    const btBroadphasePair* last = &getOverlappingPairArray()[getNumOverlappingPairs() - 1];
    if (scratch_[back - 1] == last && back - 1 != front) {
      --back;  // the last pair is the proxy's too: it moves into `pair`'s place and goes next
    } else {
      ++front;
    }
    removeOverlappingPair(pair->m_pProxy0, pair->m_pProxy1, dispatcher);
  }
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  if (!ownPairsInOrder(*proxy)) return;
  for (btBroadphasePair* pair : scratch_) cleanOverlappingPair(*pair, dispatcher);
}

int PairCache::pairCountOf(const btBroadphaseProxy& proxy) const {
  int count = 0;
  for (int l = firstLinkOf(proxy); l != kNoLink; l = links_[static_cast<std::size_t>(l)].next) ++count;
  return count;
}

int PairCache::newLink() {
  if (free_ == kNoLink) {
    links_.emplace_back();
    return static_cast<int>(links_.size() - 1);
  }
  const int l = free_;
  free_ = links_[static_cast<std::size_t>(l)].next;
  return l;
}

int PairCache::link(btBroadphaseProxy& proxy0, btBroadphaseProxy& proxy1) {
  const int a = newLink();
  const int b = newLink();
  btBroadphaseProxy* const ends[2] = {&proxy0, &proxy1};
  const int made[2] = {a, b};
  for (int side = 0; side < 2; ++side) {
    btCollisionObject& owner = objectOf(*ends[side]);
    Link& l = links_[static_cast<std::size_t>(made[side])];
    l.other = ends[1 - side];
    l.twin = made[1 - side];
    l.prev = kNoLink;
    l.next = owner.getUserIndex3();
    if (l.next != kNoLink) links_[static_cast<std::size_t>(l.next)].prev = made[side];
    owner.setUserIndex3(made[side]);
  }
  return a;
}

void PairCache::unlink(int l) {
  const int twin = links_[static_cast<std::size_t>(l)].twin;
  btBroadphaseProxy& owner = *links_[static_cast<std::size_t>(twin)].other;
  btBroadphaseProxy& other = *links_[static_cast<std::size_t>(l)].other;
  detach(twin, other);
  detach(l, owner);
}

void PairCache::detach(int l, btBroadphaseProxy& owner) {
  Link& link = links_[static_cast<std::size_t>(l)];
  if (link.prev != kNoLink) {
    links_[static_cast<std::size_t>(link.prev)].next = link.next;
  } else {
    objectOf(owner).setUserIndex3(link.next);
  }
  if (link.next != kNoLink) links_[static_cast<std::size_t>(link.next)].prev = link.prev;
  link.other = nullptr;
  link.next = free_;
  free_ = l;
}

bool PairCache::ownPairsInOrder(btBroadphaseProxy& proxy) {
  scratch_.clear();
  for (int l = firstLinkOf(proxy); l != kNoLink; l = links_[static_cast<std::size_t>(l)].next) {
    if (btBroadphasePair* pair = findPair(&proxy, links_[static_cast<std::size_t>(l)].other))
      scratch_.push_back(pair);
  }
  std::sort(scratch_.begin(), scratch_.end());
  return !scratch_.empty();
}

}  // namespace engine
