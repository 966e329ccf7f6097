/*
 * Turns a request for a named effect into playback on a reusable child player. The PlayEffect
 * variants fill a SoundEffectSetup and pass it to Play, which checks the switches, the clip and
 * the repeat guard in that order, then finds, takes over or creates a player. The shared state is
 * _effects, which maps sound keys to players and must stay sorted because lookups use binary
 * search. The template loaded in awake is needed before the first player can be made.
 */
#include "game/services/SoundManager.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/ContentRoot.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/services/QXDataManager.h"
#include "game/services/QXManager.h"
#include "game/services/SoundElement.h"
#include "game/services/SoundResourcesManager.h"

namespace Quorvex::Plumory {

namespace {
constexpr std::string_view ELEMENT_NAME_PREFIX = "AudioSourceEffects-";
}  // namespace

void SoundManager::reflect(engine::FieldVisitor& v) {
  v.field("pfSoundElement", pfSoundElement);
  v.field("_rc", _rc, "SoundResourcesManager");
}

void SoundManager::awake() {
  QXBehaviour::awake();
  // Only logged: without _rc every request that passes the switches finds no clip and ends as
  // "missing".
  if (!_rc) engine::Log::error("[SOUNDMANAGER] " + name() + ": field _rc names no SoundResourcesManager");
  LoadElementTemplate();
}

// Keeps the template only after all checks pass, so a failed load leaves _elementTemplate null and
// CreateElement has just that to test.
void SoundManager::LoadElementTemplate() {
  const std::filesystem::path file =
      engine::ContentRoot::resolve(TEMPLATE_FOLDER) / (pfSoundElement + ".json");
  engine::TemplateLoader::Result loaded = engine::TemplateLoader().loadFile(file);
  for (const engine::ContentError& e : loaded.errors) engine::Log::error("[SOUNDMANAGER] " + e.toString());
  if (!loaded.ok()) return;
  const SoundElement* element = loaded.value->root().getComponent<SoundElement>();
  // Checked here once on the template, because CreateElement uses the SoundElement of each
  // instance's root without testing it.
  if (element == nullptr || !element->audioSource) {
    engine::Log::error("[SOUNDMANAGER] " + file.string() +
                       ": /root: expected a SoundElement component whose audioSource names an AudioSource");
    return;
  }
  _elementTemplate = std::move(loaded.value);
}

void SoundManager::PlayEffect(std::string_view song, float volume, std::string_view key, float delta) {
  SoundEffectSetup setup;
  setup.volume = volume;
  setup.key = key;
  setup.delta = delta;
  Play(song, setup);
}

void SoundManager::PlayEffect(std::string_view song, float volume, float pitch, std::string_view key,
                              float delta) {
  SoundEffectSetup setup;
  setup.volume = volume;
  setup.pitch = pitch;
  setup.key = key;
  setup.delta = delta;
  Play(song, setup);
}

void SoundManager::PlayEffect(std::string_view song, float volume, float pitch,
                              engine::Transform* spacialParent, float spacialMaxDistance, bool loop,
                              std::string_view key, float delta) {
  SoundEffectSetup setup;
  setup.volume = volume;
  setup.pitch = pitch;
  setup.spacialParent = spacialParent;
  setup.spacialMaxDistance = spacialMaxDistance;
  setup.loop = loop;
  setup.key = key;
  setup.delta = delta;
  Play(song, setup);
}

void SoundManager::Play(std::string_view song, const SoundEffectSetup& setup) {
  // Comes first so that the key lookup below cannot hand back a destroyed player.
  RemoveDestroyedEffects();
  if (!EffectsAllowed()) return TraceRequest(song, setup.key, "muted");
  const engine::AudioClipPtr clip = _rc ? _rc->GetEffect(song) : nullptr;
  if (clip == nullptr) {
    engine::Log::debug("[SOUNDMANAGER] EFFECT NOT FOUND " + std::string(song));
    return TraceRequest(song, setup.key, "missing");
  }

  // Built in a member so its storage is reused from request to request. Song "Foot" with key "7"
  // gives "Foot7".
  _soundKey.assign(song).append(setup.key);
  const double now = time().time();
  SoundElement* element = GetElement(_soundKey);
  // A request at exactly element->time plays. With a delta of 0.5, a sound played at 10.0 refuses
  // its key until 10.5; refused requests do not extend that time.
  if (element != nullptr && now < element->time) return TraceRequest(song, setup.key, "guarded");
  if (element == nullptr) element = CreateElement(song, _soundKey);
  engine::AudioSource* source = element != nullptr ? element->audioSource.get() : nullptr;
  if (source == nullptr) return TraceRequest(song, setup.key, "no_player");

  element->time = now + setup.delta;
  source->setVolume(setup.volume);
  source->setPitch(setup.pitch);
  // Nothing here is undone after the sound, which is why TakeIdleElement passes over players that
  // sit under another parent.
  if (setup.spacialParent != nullptr) {
    element->transform().setParent(setup.spacialParent, false);
    element->transform().setLocalPosition(glm::vec3(0.0f));
    source->setMaxDistance(setup.spacialMaxDistance);
    source->setSpatialBlend(1.0f);
    source->setRolloffMode(engine::AudioRolloff::Custom);
  }
  // The loop flag stays set on the source, and TakeIdleElement never takes over a player that has
  // it.
  if (setup.loop) {
    source->setClip(clip);
    source->setLoop(true);
    source->play();
  } else {
    source->playOneShot(clip);
  }
  engine::Trace::event("sound")
      .str("name", song)
      .str("key", setup.key)
      .str("result", "played")
      .num("volume", setup.volume)
      .num("pitch", setup.pitch)
      .flag("loop", setup.loop)
      .flag("positional", setup.spacialParent != nullptr);
}

void SoundManager::PauseMusic() {
  _musicPaused = true;
  engine::Trace::event("music").str("result", "paused");
}

void SoundManager::ResumeMusic() {
  _musicPaused = false;
  engine::Trace::event("music").str("result", "resumed");
}

void SoundManager::PauseSounds() {
  // Acts on the world's audio system rather than on _effects, so it is not limited to this
  // manager's players.
  if (engine::AudioSystem* audio = engine::AudioSystem::of(*world())) audio->pauseAll();
}

void SoundManager::ResumeSounds() {
  if (engine::AudioSystem* audio = engine::AudioSystem::of(*world())) audio->resumeAll();
}

// The lower bound is the first key not less than soundKey, so it may be a different key; the
// equality test turns that case into end().
std::vector<SoundManager::Effect>::const_iterator SoundManager::FindEffect(std::string_view soundKey) const {
  const auto it = std::lower_bound(_effects.begin(), _effects.end(), soundKey,
                                   [](const Effect& e, std::string_view key) { return e.soundKey < key; });
  return it != _effects.end() && it->soundKey == soundKey ? it : _effects.end();
}

SoundElement* SoundManager::GetElement(std::string_view soundKey) const {
  const auto it = FindEffect(soundKey);
  return it != _effects.end() ? it->element.get() : nullptr;
}

// Moves the key's string to _spareKeys, where CreateElement picks up its storage. Later entries
// shift down by one, so an index or iterator held across this call no longer fits.
void SoundManager::EraseEffect(std::size_t index) {
  _spareKeys.push_back(std::move(_effects[index].soundKey));
  _effects.erase(_effects.begin() + static_cast<std::ptrdiff_t>(index));
}

void SoundManager::RemoveDestroyedEffects() {
  // Runs backwards so that an erase shifts only entries already visited. The test comes before the
  // decrement takes effect in the body: three entries give 2, 1, 0, and an empty list gives no
  // pass despite the unsigned index.
  for (std::size_t i = _effects.size(); i-- > 0;) {
    const SoundElement* element = _effects[i].element.get();
    if (element == nullptr || element->isDestroyed()) EraseEffect(i);
  }
}

// The configuration switch is tested before the player's setting and overrules it. A missing
// services object or data manager counts as permission, so effects still play without them.
bool SoundManager::EffectsAllowed() const {
  const QXManager* services = qxManager();
  if (services == nullptr) return true;
  if (!services->qxConfig.SoundEffect) return false;
  const QXDataManager* data = services->dataManager();
  return data == nullptr || data->IsSoundEffectOn();
}

// Prefers a player that is done over a new instance, then files it under soundKey. Null means that
// no player was idle and no template is loaded.
SoundElement* SoundManager::CreateElement(std::string_view song, std::string_view soundKey) {
  SoundElement* element = TakeIdleElement();
  if (element == nullptr) {
    if (_elementTemplate == nullptr) return nullptr;
    element = world()->instantiate(*_elementTemplate, &transform()).getComponent<SoundElement>();
  }
  _elementName.assign(ELEMENT_NAME_PREFIX).append(song);
  element->gameObject().setName(_elementName);
  // Replaces the action a taken-over player had before. The manager is held by reference because
  // it may be gone when the player is destroyed; the element pointer is only compared, in
  // RemoveEffect.
  element->onDestroyAction = [manager = engine::Ref<SoundManager>(this), element] {
    if (SoundManager* m = manager.get()) m->RemoveEffect(element);
  };
  // Searched only now because TakeIdleElement may have erased an entry, which would invalidate an
  // earlier position. Inserting at this lower bound keeps _effects sorted.
  const auto at = std::lower_bound(_effects.begin(), _effects.end(), soundKey,
                                   [](const Effect& e, std::string_view key) { return e.soundKey < key; });
  if (at != _effects.end() && at->soundKey == soundKey) return element;  // the key keeps its player
  std::string key;
  if (!_spareKeys.empty()) {
    key = std::move(_spareKeys.back());
    _spareKeys.pop_back();
  }
  // Overwrites the old text of a spare key while keeping its storage.
  key.assign(soundKey);
  _effects.insert(at, Effect{std::move(key), element});
  return element;
}

// The player returned no longer has an entry in _effects, so the caller must file it under its new
// key.
SoundElement* SoundManager::TakeIdleElement() {
  const double now = time().time();
  for (std::size_t i = 0; i < _effects.size(); ++i) {
    SoundElement* element = _effects[i].element.get();
    // A player whose guard still runs must keep its key: the guard time is stored on the player,
    // and a takeover would let the old key repeat too early.
    if (element == nullptr || now < element->time || element->transform().parent() != &transform()) continue;
    const engine::AudioSource* source = element->audioSource.get();
    if (source == nullptr || source->loop() || source->isPlaying()) continue;
    // The index is stale after this erase, which is harmless because the search ends here.
    EraseEffect(i);
    return element;
  }
  return nullptr;
}

// Matches by player and not by key, since a takeover changes the key a player is filed under. A
// player that has no entry leaves the list as it is.
void SoundManager::RemoveEffect(const SoundElement* element) {
  // Only the player's own key: a newer player may already hold the key it was made for.
  for (std::size_t i = 0; i < _effects.size(); ++i) {
    if (_effects[i].element.get() == element) return EraseEffect(i);
  }
}

// Records the requests that do not play; Play writes the "played" event itself, with volume, pitch
// and flags added.
void SoundManager::TraceRequest(std::string_view song, std::string_view key, std::string_view result) {
  engine::Trace::event("sound").str("name", song).str("key", key).str("result", result);
}

}  // namespace Quorvex::Plumory
