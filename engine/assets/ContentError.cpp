#include "engine/assets/ContentError.h"

namespace engine {

std::string ContentError::toString() const {
  std::string out = file;
  if (line > 0) {
    out += ':' + std::to_string(line) + ':' + std::to_string(column);
  } else if (!path.empty()) {
    out += ": " + path;
  }
  out += ": ";
  out += message;
  return out;
}

}  // namespace engine
