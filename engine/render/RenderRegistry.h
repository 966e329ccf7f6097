#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

class Camera;
class Light;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;
class World;

// The enabled drawable components of every world, kept by the components themselves as they are
// enabled and disabled, so the renderer never walks the scene. Lists only grow; removal swaps the
// last entry in, so order is not kept.
class RenderRegistry {
 public:
  template <class T>
  static void add(T& item) {
    list<T>().push_back(&item);
  }
  template <class T>
  static void remove(T& item) {
    std::vector<T*>& items = list<T>();
    const auto it = std::find(items.begin(), items.end(), &item);
    if (it == items.end()) return;
    *it = items.back();
    items.pop_back();
  }
  template <class T>
  static const std::vector<T*>& all() {
    return list<T>();
  }

 private:
  // Room for a busy stage (a map's scenery, its enemies and every pooled fragment shown at once),
  // so that switching pooled objects on does not grow a list in play.
  static constexpr std::size_t kReserved = 4096;

  template <class T>
  static std::vector<T*>& list() {
    static std::vector<T*> items = [] {
      std::vector<T*> reserved;
      reserved.reserve(kReserved);
      return reserved;
    }();
    return items;
  }
};

}  // namespace engine
