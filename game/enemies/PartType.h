#pragma once

#include <array>
#include <string_view>

namespace Quorvex {

// The kind of a broken part; also the key of a fragment pool.
enum class PartType {
  LeftUpLeg = 0,
  RightUpLeg = 1,
  LeftDownLeg = 2,
  RightDownLeg = 3,
  LeftArm = 4,
  RightArm = 5,
  Head = 6,
  Hair = 7,
  Body = 8,
  Helmet = 9,
  Armor = 10,
  Shield = 11,
  Alpaga = 12,
  AlpagaArmor = 13,
  Box = 14,
  Barrel = 15,
};

inline constexpr std::array<std::string_view, 16> PART_TYPE_NAMES = {
    "LeftUpLeg", "RightUpLeg", "LeftDownLeg", "RightDownLeg", "LeftArm", "RightArm",    "Head", "Hair",
    "Body",      "Helmet",     "Armor",       "Shield",       "Alpaga",  "AlpagaArmor", "Box",  "Barrel"};

inline std::string_view PartTypeName(PartType type) {
  return PART_TYPE_NAMES[static_cast<std::size_t>(type)];
}

}  // namespace Quorvex
