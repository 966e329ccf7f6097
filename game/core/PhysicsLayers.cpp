/*
 * Reads the layer file in two passes, then hands the result to the physics side. Load first
 * defines the named layers, then turns each pair of names into a pair of numbers kept in _ignored;
 * both Apply methods replay that list, so they have an effect only after a successful Load. A bad
 * entry is reported and skipped while the others still count.
 */
#include "game/core/PhysicsLayers.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/ContentJson.h"
#include "engine/core/Layers.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/PhysicsWorld.h"

namespace Quorvex {

namespace {
using Json = nlohmann::json;

// The first layer a game may name; those below belong to the engine.
constexpr int kFirstGameLayer = 8;
}  // namespace

std::vector<engine::ContentError> PhysicsLayers::Load(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::vector<engine::ContentError> errors;
  auto fault = [&](const std::string& path, const std::string& message) {
    errors.push_back(engine::ContentError{name, path, message, 0, 0});
  };
  std::ifstream in(file);
  if (!in) return {engine::ContentError{name, "", "cannot read the file", 0, 0}};
  std::optional<Json> parsed = engine::ContentJson::parse(engine::ContentJson::read(in), name, errors);
  if (!parsed) return errors;
  const Json root = std::move(*parsed);
  const auto layers = root.find("layers");
  // Looking up a key in JSON that is not an object yields end(), so the search above is harmless
  // even before this test.
  if (!root.is_object() || layers == root.end() || !layers->is_object()) {
    return {engine::ContentError{name, "/layers", "expected an object of layer names to numbers", 0, 0}};
  }
  for (const auto& [layer, index] : layers->items()) {
    const std::string path = "/layers/" + layer;
    if (!index.is_number_integer() || index.get<int>() < kFirstGameLayer ||
        index.get<int>() >= engine::Layers::kCount) {
      // Repeating a known name with its own number is accepted: if "Enemy" is already 8, then 8
      // passes and 9 is a fault.
      fault(path, "expected a whole number from 8 to 31");
    } else if (const int taken = engine::Layers::nameToLayer(layer);
               taken >= 0 && taken != index.get<int>()) {
      fault(path, "layer \"" + layer + "\" is already number " + std::to_string(taken));
    } else {
      engine::Layers::define(index.get<int>(), layer);
    }
  }
  // Replaces the pairs of an earlier Load. The section is optional, so a file without it ends up
  // with no ignored pairs.
  _ignored.clear();
  const auto pairs = root.find("ignoreCollisions");
  if (pairs == root.end()) return errors;
  if (!pairs->is_array()) {
    fault("/ignoreCollisions", "expected an array of layer name pairs");
    return errors;
  }
  for (std::size_t i = 0; i < pairs->size(); ++i) {
    const Json& pair = (*pairs)[i];
    const std::string path = "/ignoreCollisions/" + std::to_string(i);
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      fault(path, "expected a pair of layer names");
      continue;
    }
    // Names are resolved after the whole first pass, so a pair may use any layer defined in it.
    const int a = engine::Layers::nameToLayer(pair[0].get<std::string>());
    const int b = engine::Layers::nameToLayer(pair[1].get<std::string>());
    if (a < 0 || b < 0) {
      // When both names are unknown, the first is the one reported.
      fault(path, "unknown layer \"" + pair[a < 0 ? 0 : 1].get<std::string>() + "\"");
      continue;
    }
    _ignored.emplace_back(a, b);
  }
  return errors;
}

void PhysicsLayers::Apply(engine::PhysicsWorld& physics) const {
  for (const auto& [a, b] : _ignored) physics.ignoreLayerCollision(a, b, true);
}

void PhysicsLayers::Apply(engine::LayerCollisionMatrix& layers) const {
  for (const auto& [a, b] : _ignored) layers.setIgnore(a, b, true);
}

}  // namespace Quorvex
