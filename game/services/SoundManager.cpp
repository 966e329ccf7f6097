#include "game/services/SoundManager.h"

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
  if (!_rc) engine::Log::error("[SOUNDMANAGER] " + name() + ": field _rc names no SoundResourcesManager");
  LoadElementTemplate();
}

void SoundManager::LoadElementTemplate() {
  const std::filesystem::path file =
      engine::ContentRoot::resolve(TEMPLATE_FOLDER) / (pfSoundElement + ".json");
  engine::TemplateLoader::Result loaded = engine::TemplateLoader().loadFile(file);
  for (const engine::ContentError& e : loaded.errors) engine::Log::error("[SOUNDMANAGER] " + e.toString());
  if (!loaded.ok()) return;
  const SoundElement* element = loaded.value->root().getComponent<SoundElement>();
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
  RemoveDestroyedEffects();
  if (!EffectsAllowed()) return TraceRequest(song, setup.key, "muted");
  const engine::AudioClipPtr clip = _rc ? _rc->GetEffect(song) : nullptr;
  if (clip == nullptr) {
    engine::Log::debug("[SOUNDMANAGER] EFFECT NOT FOUND " + std::string(song));
    return TraceRequest(song, setup.key, "missing");
  }

  std::string soundKey = std::string(song) + std::string(setup.key);
  const double now = time().time();
  SoundElement* element = GetElement(soundKey);
  if (element != nullptr && now < element->time) return TraceRequest(song, setup.key, "guarded");
  if (element == nullptr) element = CreateElement(song, soundKey);
  engine::AudioSource* source = element != nullptr ? element->audioSource.get() : nullptr;
  if (source == nullptr) return TraceRequest(song, setup.key, "no_player");

  element->time = now + setup.delta;
  source->setVolume(setup.volume);
  source->setPitch(setup.pitch);
  if (setup.spacialParent != nullptr) {
    element->transform().setParent(setup.spacialParent, false);
    element->transform().setLocalPosition(glm::vec3(0.0f));
    source->setMaxDistance(setup.spacialMaxDistance);
    source->setSpatialBlend(1.0f);
    source->setRolloffMode(engine::AudioRolloff::Custom);
  }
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
  if (engine::AudioSystem* audio = engine::AudioSystem::of(*world())) audio->pauseAll();
}

void SoundManager::ResumeSounds() {
  if (engine::AudioSystem* audio = engine::AudioSystem::of(*world())) audio->resumeAll();
}

SoundElement* SoundManager::GetElement(std::string_view soundKey) const {
  const auto it = _effects.find(soundKey);
  return it != _effects.end() ? it->second.get() : nullptr;
}

void SoundManager::RemoveDestroyedEffects() {
  std::erase_if(_effects, [](const auto& entry) {
    const SoundElement* element = entry.second.get();
    return element == nullptr || element->isDestroyed();
  });
}

bool SoundManager::EffectsAllowed() const {
  const QXManager* services = qxManager();
  if (services == nullptr) return true;
  if (!services->qxConfig.SoundEffect) return false;
  const QXDataManager* data = services->dataManager();
  return data == nullptr || data->IsSoundEffectOn();
}

SoundElement* SoundManager::CreateElement(std::string_view song, const std::string& soundKey) {
  SoundElement* element = TakeIdleElement();
  if (element == nullptr) {
    if (_elementTemplate == nullptr) return nullptr;
    element = world()->instantiate(*_elementTemplate, &transform()).getComponent<SoundElement>();
  }
  element->gameObject().setName(std::string(ELEMENT_NAME_PREFIX) + std::string(song));
  element->onDestroyAction = [manager = engine::Ref<SoundManager>(this), soundKey, element] {
    if (SoundManager* m = manager.get()) m->RemoveEffect(soundKey, element);
  };
  _effects.emplace(soundKey, element);
  return element;
}

SoundElement* SoundManager::TakeIdleElement() {
  const double now = time().time();
  for (auto it = _effects.begin(); it != _effects.end(); ++it) {
    SoundElement* element = it->second.get();
    if (element == nullptr || now < element->time || element->transform().parent() != &transform()) continue;
    const engine::AudioSource* source = element->audioSource.get();
    if (source == nullptr || source->loop() || source->isPlaying()) continue;
    _effects.erase(it);
    return element;
  }
  return nullptr;
}

void SoundManager::RemoveEffect(const std::string& soundKey, const SoundElement* element) {
  // Only the key's own player: a newer player may already hold the key.
  const auto it = _effects.find(soundKey);
  if (it != _effects.end() && it->second.get() == element) _effects.erase(it);
}

void SoundManager::TraceRequest(std::string_view song, std::string_view key, std::string_view result) {
  engine::Trace::event("sound").str("name", song).str("key", key).str("result", result);
}

}  // namespace Quorvex::Plumory
