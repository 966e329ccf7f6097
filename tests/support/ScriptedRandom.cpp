/*
 * Feeds queued {value, bound} pairs to the generator's consumers in order, one per draw, and falls
 * back to the real generator once the queue is empty.
 */
#include "tests/support/ScriptedRandom.h"

namespace QuorvexTest {

std::uint32_t ScriptedRandom::next() {
  if (draws.empty()) return Random::next();
  const auto [value, bound] = draws.front();
  draws.pop_front();
  // Scales value/bound to the full 32-bit range and steps just past the boundary, as the division
  // rounds down: {1, 4} gives 2^30 + 1. The bound must not be zero.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(value) << 32) / static_cast<std::uint64_t>(bound)) +
         1u;
}

}  // namespace QuorvexTest
