#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetReference.h"
#include "engine/assets/ContentError.h"

namespace Quorvex {

// A named reference to a separately loaded asset.
struct QXReference {
  std::string name;
  engine::AssetReference reference;
};

// A content asset naming separately loaded assets, in order:
//   { "references": [ { "name": "Map1", "reference": "Maps/Map1.json" }, ... ] }
// Names are unique; a repeated name is a content error.
class AssetDictionnary {
 public:
  struct Result;

  std::vector<QXReference> references;

  // A fresh dictionary from each entry's name to its reference.
  std::map<std::string, engine::AssetReference> get() const;

  // Reads `text` as the contents of `file`; on any fault the result is empty and lists every fault.
  static Result Parse(std::string_view text, const std::string& file);
};

struct AssetDictionnary::Result {
  AssetDictionnary value;
  std::vector<engine::ContentError> errors;
  bool ok() const { return errors.empty(); }
};

}  // namespace Quorvex
