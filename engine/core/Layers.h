#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 layers of objects by index and name, and masks of layers for queries.
class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;

  // The index of a named layer, or -1.
  static int nameToLayer(std::string_view name);
  static std::string_view layerToName(int layer);
  // Names a layer; the game defines its layers at start-up.
  static void define(int layer, std::string name);
  // The mask of the named layers; unknown names are ignored.
  static std::uint32_t mask(std::initializer_list<std::string_view> names);
  static constexpr std::uint32_t bit(int layer) { return layer >= 0 && layer < kCount ? (1u << layer) : 0u; }
  static constexpr std::uint32_t kAll = 0xFFFFFFFFu;

 private:
  static std::array<std::string, kCount>& names();
};

}  // namespace engine
