#pragma once

namespace Quorvex {

// The points of something that takes several hits, as a health bar shows them: hit points and
// armour points, each with the full length of its bar.
class IDamageable {
 public:
  virtual ~IDamageable() = default;

  virtual int hps() const = 0;
  virtual void setHps(int value) = 0;
  virtual int armorHps() const = 0;
  virtual void setArmorHps(int value) = 0;
  virtual int maxHps() const = 0;
  virtual void setMaxHps(int value) = 0;
  virtual int maxArmor() const = 0;
  virtual void setMaxArmor(int value) = 0;

 protected:
  IDamageable() = default;
  IDamageable(const IDamageable&) = default;
  IDamageable& operator=(const IDamageable&) = default;
};

}  // namespace Quorvex
