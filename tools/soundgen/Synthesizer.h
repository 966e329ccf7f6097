#pragma once

#include <cstdint>
#include <vector>

#include "tools/soundgen/SoundRecipe.h"

namespace soundgen {

// Renders a recipe to mono 16-bit samples: the layers are mixed, then the whole sound is scaled
// so that its loudest sample sits at the book's peak level. The same recipe always gives the
// same samples.
class Synthesizer {
 public:
  explicit Synthesizer(const RecipeBook& book) : book_(book) {}

  std::vector<std::int16_t> render(const SoundRecipe& sound) const;

 private:
  void mixLayer(const Layer& layer, std::vector<float>& mix) const;

  const RecipeBook& book_;
};

}  // namespace soundgen
