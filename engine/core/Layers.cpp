/*
 * Keeps the layer names in one static table, filled with defaults on first use; lookups scan it
 * and define overwrites entries.
 */
#include "engine/core/Layers.h"

namespace engine {

std::array<std::string, Layers::kCount>& Layers::names() {
  static std::array<std::string, kCount> table = [] {
    std::array<std::string, kCount> t{};
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
    return t;
  }();
  return table;
}

int Layers::nameToLayer(std::string_view name) {
  const auto& table = names();
  for (int i = 0; i < kCount; ++i) {
    // Unnamed slots are skipped, so an empty name gives -1 instead of the first unnamed layer.
    if (!table[i].empty() && table[i] == name) return i;
  }
  return -1;
}

std::string_view Layers::layerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return names()[layer];
}

void Layers::define(int layer, std::string name) {
  if (layer >= 0 && layer < kCount) names()[layer] = std::move(name);
}

std::uint32_t Layers::mask(std::initializer_list<std::string_view> list) {
  std::uint32_t m = 0;
  // An unknown name gives -1, which bit turns into 0. With the default names, "Water" and "UI"
  // give 0x10 | 0x20 = 0x30.
  for (std::string_view n : list) m |= bit(nameToLayer(n));
  return m;
}

}  // namespace engine
