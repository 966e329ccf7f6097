#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// Base of every screen: shown and hidden by activating its object.
class AMenu : public QXBehaviour {
  ENGINE_COMPONENT(AMenu)

 public:
  virtual void Display();
  virtual void Hide();
  bool IsDisplayed() const;
};

}  // namespace Quorvex
