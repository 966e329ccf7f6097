#pragma once

#include <memory>
#include <string>

#include "engine/core/Template.h"

namespace Quorvex {

// A named template of one of the catalogue's lookup tables.
struct Dictionary {
  std::string name;
  std::shared_ptr<const engine::Template> element;
};

}  // namespace Quorvex
