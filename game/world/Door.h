#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// A double door whose first two children are its wings; opening swings them apart once.
class Door : public QXBehaviour {
  ENGINE_COMPONENT(Door)

 public:
  const engine::OperationTable& operations() const override;

  // Only the first call does anything.
  void Open();
  bool isOpen() const { return _open; }

 private:
  bool _open = false;
};

}  // namespace Quorvex
