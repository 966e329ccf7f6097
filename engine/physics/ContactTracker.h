#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Two colliders that touch, by their slots in the physics world (first < second).
struct ContactPair {
  std::int32_t first = -1;
  std::int32_t second = -1;
  bool trigger = false;
  bool announced = false;    // its enter has been delivered
  std::int32_t source = -1;  // where this step's contact was found, for the caller (a manifold)
};

enum class ContactChange : std::uint8_t { Enter, Stay, Exit };

struct ContactEvent {
  ContactPair pair;
  ContactChange change = ContactChange::Enter;
};

// The contact bookkeeping of a physics world: which pairs touch, and what changed since the last
// step. Trigger pairs report enter, stay and exit; solid pairs report their enter only. An exit
// follows only an enter that was delivered. Buffers are reused, so steady play allocates nothing.
class ContactTracker {
 public:
  // Starts collecting this step's touching pairs.
  void beginStep() { current_.clear(); }
  // A pair touches this step; repeats are fine.
  void touch(std::int32_t a, std::int32_t b, bool trigger, std::int32_t source);
  // Makes this step's pairs the touching set and appends what changed to `out`.
  void endStep(std::vector<ContactEvent>& out);
  // Records that the enter of a pair was delivered.
  void markAnnounced(std::int32_t a, std::int32_t b);
  // Drops every pair with `slot` (its collider left the simulation), appending an exit for each
  // announced trigger pair.
  void forget(std::int32_t slot, std::vector<ContactEvent>& out);

  std::size_t size() const { return touching_.size(); }

 private:
  // Index of the pair in touching_, or touching_.size().
  std::size_t indexOf(std::int32_t a, std::int32_t b) const;

  std::vector<ContactPair> touching_;  // sorted by (first, second)
  std::vector<ContactPair> current_;
  std::vector<ContactPair> merged_;
};

}  // namespace engine
