/*
 * Compares the pairs touching in this step with those of the step before and emits the changes.
 * The caller runs beginStep, touch for the contacts found, then endStep; markAnnounced follows
 * once an enter has been delivered. Both lists are sorted by the same pair key, which makes the
 * comparison a single merge and lets indexOf search by halves.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
std::uint64_t keyOf(std::int32_t a, std::int32_t b) {
  // Going through unsigned 32 bits keeps a negative slot from spilling its sign into the upper
  // half; the pair (2, 5) becomes 0x200000005.
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}
std::uint64_t keyOf(const ContactPair& p) {
  return keyOf(p.first, p.second);
}
bool byKey(const ContactPair& x, const ContactPair& y) {
  return keyOf(x) < keyOf(y);
}
bool sameKey(const ContactPair& x, const ContactPair& y) {
  return keyOf(x) == keyOf(y);
}
}  // namespace

void ContactTracker::touch(std::int32_t a, std::int32_t b, bool trigger, std::int32_t source) {
  if (a > b) std::swap(a, b);
  current_.push_back({a, b, trigger, false, source});
}

std::size_t ContactTracker::indexOf(std::int32_t a, std::int32_t b) const {
  if (a > b) std::swap(a, b);
  const ContactPair probe{a, b};
  auto it = std::lower_bound(touching_.begin(), touching_.end(), probe, byKey);
  return it != touching_.end() && sameKey(*it, probe) ? static_cast<std::size_t>(it - touching_.begin())
                                                      : touching_.size();
}

void ContactTracker::endStep(std::vector<ContactEvent>& out) {
  std::sort(current_.begin(), current_.end(), byKey);
  // Several contact points report the same pair; sorting put them side by side, and one survives
  // with its source.
  current_.erase(std::unique(current_.begin(), current_.end(), sameKey), current_.end());
  merged_.clear();
  auto before = touching_.begin();
  auto now = current_.begin();
  while (before != touching_.end() || now != current_.end()) {
    if (now == current_.end() || (before != touching_.end() && byKey(*before, *now))) {
      if (before->trigger && before->announced) out.push_back({*before, ContactChange::Exit});
      ++before;
    } else if (before == touching_.end() || byKey(*now, *before)) {
      merged_.push_back(*now);
      out.push_back({*now, ContactChange::Enter});
      ++now;
    } else {
      ContactPair pair = *now;
      // The delivery mark travels with the pair. An enter that was not delivered is therefore
      // emitted again on the next step in which the pair still touches.
      pair.announced = before->announced;
      merged_.push_back(pair);
      if (!pair.announced) {
        out.push_back({pair, ContactChange::Enter});
      } else if (pair.trigger) {
        out.push_back({pair, ContactChange::Stay});
      }
      ++before;
      ++now;
    }
  }
  std::swap(touching_, merged_);
}

void ContactTracker::markAnnounced(std::int32_t a, std::int32_t b) {
  if (const std::size_t i = indexOf(a, b); i < touching_.size()) touching_[i].announced = true;
}

void ContactTracker::forget(std::int32_t slot, std::vector<ContactEvent>& out) {
  std::erase_if(touching_, [&](const ContactPair& pair) {
    if (pair.first != slot && pair.second != slot) return false;
    if (pair.trigger && pair.announced) out.push_back({pair, ContactChange::Exit});
    return true;
  });
}

}  // namespace engine
