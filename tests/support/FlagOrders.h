#pragma once

#include <array>
#include <string>
#include <vector>

namespace QuorvexTest {

// A command line made of two groups of flags, in both orders: `first` then `second`, and
// `second` then `first` (a flag must mean the same wherever it stands).
inline std::array<std::vector<std::string>, 2> bothOrders(const std::vector<std::string>& first,
                                                          const std::vector<std::string>& second) {
  std::vector<std::string> forwards = first;
  forwards.insert(forwards.end(), second.begin(), second.end());
  std::vector<std::string> backwards = second;
  backwards.insert(backwards.end(), first.begin(), first.end());
  return {forwards, backwards};
}

}  // namespace QuorvexTest
