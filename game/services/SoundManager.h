#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex::Plumory {

class SoundElement;
class SoundResourcesManager;

// Plays the game's sound effects by name. Each request is keyed by the effect name followed by
// the caller's key; a key plays on its own reusable sound player (a SoundElement child) and is
// guarded against repeats for `delta` seconds of game time. Effects play only while the services'
// SoundEffect switch and the player's "SOUNDEFFECT" setting are both on. Every request is traced
// as event "sound" with its name, key and result: "played", "guarded", "muted", "missing" (no such
// effect) or "no_player" (the sound player template could not be loaded). A new key takes over a
// player that is done before a new one is made, so keys used once (an enemy's death, keyed by its
// id) keep the players as few as the sounds heard at once, however long the game runs. Once as
// many players and keys as are heard at once exist, a request allocates nothing.
class SoundManager : public QXBehaviour {
  ENGINE_COMPONENT(SoundManager)

 public:
  // One request; the fields a PlayEffect variant does not take keep these defaults.
  struct SoundEffectSetup {
    float delta = 0.03f;
    std::string_view key;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    engine::Transform* spacialParent = nullptr;
    float spacialMaxDistance = 10.0f;
  };

  // Where sound player templates live under the content root.
  static constexpr std::string_view TEMPLATE_FOLDER = "Templates";

  void reflect(engine::FieldVisitor& visitor) override;
  // Loads the sound player template named by pfSoundElement.
  void awake() override;

  void PlayEffect(std::string_view song, float volume = 1.0f, std::string_view key = "", float delta = 0.03f);
  void PlayEffect(std::string_view song, float volume, float pitch, std::string_view key, float delta);
  // Positional: the player is moved under `spacialParent` (and stays there) and heard up to
  // `spacialMaxDistance` metres away.
  void PlayEffect(std::string_view song, float volume, float pitch, engine::Transform* spacialParent,
                  float spacialMaxDistance, bool loop, std::string_view key, float delta);

  // The music switch of advertisements: the game plays no music yet, so this only keeps the flag.
  void PauseMusic();
  void ResumeMusic();
  bool IsMusicPaused() const { return _musicPaused; }
  // Holds every sound playing now where it is (a paused level) and lets them go on again;
  // sounds asked for in between play as usual.
  void PauseSounds();
  void ResumeSounds();

  // The player of a sound key (effect name followed by the request's key), or null.
  SoundElement* GetElement(std::string_view soundKey) const;

  // Name of the template of one sound player, a file of TEMPLATE_FOLDER.
  std::string pfSoundElement = "SoundElement";

 private:
  void Play(std::string_view song, const SoundEffectSetup& setup);
  void LoadElementTemplate();
  void RemoveDestroyedEffects();
  bool EffectsAllowed() const;
  SoundElement* CreateElement(std::string_view song, std::string_view soundKey);
  // Takes out of the keys a player of this manager that is done: its guard passed, silent, not
  // looping and not moved under a positional parent; null when every one is busy.
  SoundElement* TakeIdleElement();
  // Takes the player out of the keys, when it still holds one.
  void RemoveEffect(const SoundElement* element);
  void EraseEffect(std::size_t index);
  static void TraceRequest(std::string_view song, std::string_view key, std::string_view result);

  struct Effect {
    std::string soundKey;
    engine::Ref<SoundElement> element;
  };
  std::vector<Effect>::const_iterator FindEffect(std::string_view soundKey) const;

  std::vector<Effect> _effects;         // sorted by sound key, each key once
  std::vector<std::string> _spareKeys;  // storage of keys given up, for the next ones
  std::string _soundKey;                // the key of the request being played
  std::string _elementName;             // the name being given to a player
  engine::Ref<SoundResourcesManager> _rc;
  std::shared_ptr<const engine::Template> _elementTemplate;  // loaded from pfSoundElement
  bool _musicPaused = false;
};

}  // namespace Quorvex::Plumory
