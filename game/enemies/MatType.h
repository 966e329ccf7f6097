#pragma once

#include <array>
#include <string_view>

namespace Quorvex {

// The role of a material on an enemy: which fragments wear it.
enum class MatType { Body = 0, Hair = 1, Armor = 2, Alpaga = 3 };

inline constexpr std::array<std::string_view, 4> MAT_TYPE_NAMES = {"Body", "Hair", "Armor", "Alpaga"};

}  // namespace Quorvex
