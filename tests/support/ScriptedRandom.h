#pragma once

#include <cstdint>
#include <deque>
#include <utility>

#include "engine/core/Random.h"

namespace QuorvexTest {

// Answers the next draws range(0, bound) with scripted values, then draws as usual.
class ScriptedRandom : public engine::Random {
 public:
  std::deque<std::pair<int, int>> draws;  // {value, bound}
  std::uint32_t next() override;
};

}  // namespace QuorvexTest
