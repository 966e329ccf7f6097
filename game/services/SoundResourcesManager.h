#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex::Plumory {

// The clip catalogue of the sound manager: every WAV file of the content folders "Sounds/Effects"
// and "Sounds/Musics", by file stem, loaded when the component is created. A file that is not a
// readable 16-bit PCM WAV is left out with an error line naming it.
class SoundResourcesManager : public QXBehaviour {
  ENGINE_COMPONENT(SoundResourcesManager)

 public:
  using Clips = std::map<std::string, engine::AudioClipPtr, std::less<>>;

  static constexpr std::string_view EFFECTS_FOLDER = "Sounds/Effects";
  static constexpr std::string_view MUSICS_FOLDER = "Sounds/Musics";

  void awake() override;

  // The effect named `name`, or null.
  engine::AudioClipPtr GetEffect(std::string_view name) const;

  Clips effects;
  Clips musics;

 private:
  // Every clip of the content folder `path`; a missing folder gives none.
  static Clips LoadDictionary(std::string_view path);
};

}  // namespace Quorvex::Plumory
