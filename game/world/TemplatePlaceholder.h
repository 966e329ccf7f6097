#pragma once

#include <string>

namespace Quorvex {

// A placeholder that puts a copy of a content template in its stead when its level is made,
// standing where it stands under its parent.
class TemplatePlaceholder {
 public:
  virtual ~TemplatePlaceholder() = default;

  // The content name of the template it places (TemplateSpawner reads it).
  virtual const std::string& PlacedTemplate() const = 0;
};

}  // namespace Quorvex
