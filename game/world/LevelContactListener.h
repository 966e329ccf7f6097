#pragma once

namespace engine {
class GameObject;
}

namespace Quorvex {

// A behaviour that hears contacts and that only something placed in its own level can set off (a
// crate that only an explosive barrel's blast breaks, where any jutsu breaks an ordinary one). The
// level's content check makes sure the nearest such thing can meet it (LevelContactCheck).
class LevelContactListener {
 public:
  virtual ~LevelContactListener() = default;

  // Whether, as its fields stand, only colliders placed in the level can set it off.
  virtual bool WaitsForLevelContact() const = 0;
  // Whether a contact with `other` sets it off, its run-time state aside.
  virtual bool SetOffBy(const engine::GameObject& other) const = 0;
};

}  // namespace Quorvex
