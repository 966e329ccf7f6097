/*
 * Implements the services shared by the game's behaviours. The static slots hold the scene-wide
 * objects, which setters fill, except that awake takes the QXManager from its own instance. The
 * keyboard works by polling: OpenKeyboard stores the action and books a timer, and pollKeyboard
 * books the next one until the keyboard closes, then delivers the text if it was confirmed.
 */
#include "game/core/QXBehaviour.h"

#include <utility>

#include "engine/core/Screen.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/enemies/Cam.h"
#include "game/player/Player.h"
#include "game/player/UpgradesManager.h"
#include "game/services/QXManager.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

namespace {
constexpr float kReferenceWidth = 1248.0f;
constexpr float kReferenceHeight = 2688.0f;
}  // namespace

engine::Ref<Game> QXBehaviour::GAME;
engine::Ref<DataManager> QXBehaviour::DATAMANAGER;
engine::Ref<ResourcesManager> QXBehaviour::RESOURCESMANAGER;
engine::Ref<UpgradesManager> QXBehaviour::UPGRADESMANAGER;
engine::Ref<Plumory::QXManager> QXBehaviour::QXMANAGER;
engine::Ref<Player> QXBehaviour::PLAYER;
engine::Ref<Cam> QXBehaviour::CAM;

// Passes on only the base part, so the other members take their defaults and the copy does not
// share the keyboard or the timer of the original.
QXBehaviour::QXBehaviour(const QXBehaviour& other) : engine::Behaviour(other) {}

QXBehaviour::~QXBehaviour() = default;

Game* QXBehaviour::game() {
  return GAME.get();
}
void QXBehaviour::setGame(Game* value) {
  GAME = value;
}
DataManager* QXBehaviour::dataManager() {
  return DATAMANAGER.get();
}
void QXBehaviour::setDataManager(DataManager* value) {
  DATAMANAGER = value;
}
ResourcesManager* QXBehaviour::resourcesManager() {
  return RESOURCESMANAGER.get();
}
void QXBehaviour::setResourcesManager(ResourcesManager* value) {
  RESOURCESMANAGER = value;
}
UpgradesManager* QXBehaviour::upgradesManager() {
  return UPGRADESMANAGER.get();
}
void QXBehaviour::setUpgradesManager(UpgradesManager* value) {
  UPGRADESMANAGER = value;
}
Plumory::QXManager* QXBehaviour::qxManager() {
  return QXMANAGER.get();
}
void QXBehaviour::setQxManager(Plumory::QXManager*) {}
Player* QXBehaviour::player() {
  return PLAYER.get();
}
void QXBehaviour::setPlayer(Player* value) {
  PLAYER = value;
}
Cam* QXBehaviour::cam() {
  return CAM.get();
}
void QXBehaviour::setCam(Cam* value) {
  CAM = value;
}

// The slots are static and outlast any scene, so they need an explicit reset.
void QXBehaviour::ClearRegistry() {
  GAME.reset();
  DATAMANAGER.reset();
  RESOURCESMANAGER.reset();
  UPGRADESMANAGER.reset();
  QXMANAGER.reset();
  PLAYER.reset();
  CAM.reset();
}

// UPGRADESMANAGER and QXMANAGER are not tested, so true says nothing about them.
bool QXBehaviour::IsInit() {
  if (!GAME) return false;
  if (!DATAMANAGER) return false;
  if (!RESOURCESMANAGER) return false;
  if (!PLAYER) return false;
  return static_cast<bool>(CAM);
}

// A screen 624 wide gives 0.5, and one 2496 wide gives 2.
float QXBehaviour::ScreenScaleW() {
  return static_cast<float>(engine::Screen::width()) / kReferenceWidth;
}

float QXBehaviour::ScreenScaleH() {
  return static_cast<float>(engine::Screen::height()) / kReferenceHeight;
}

void QXBehaviour::awake() {
  // Runs for each behaviour but writes only while the slot is empty, so whichever wakes first once
  // the instance exists fills it.
  if (!QXMANAGER) QXMANAGER = Plumory::QXManager::instance;
}

void QXBehaviour::onApplicationQuit() {
  // The flag belongs to this object and must be set before onDestroy for the clean-up to be
  // skipped.
  isQuitting = true;
}

void QXBehaviour::onDestroy() {
  if (!isQuitting) OnDestroyNotQuitting();
}

engine::TimerHandle QXBehaviour::InvokeCallback(float delay, engine::Action lambda, bool unscaleTIme) {
  return startTimer(delay, std::move(lambda), unscaleTIme);
}

void QXBehaviour::OpenKeyboard(TextAction action, const std::string& text,
                               engine::OnScreenKeyboard::Type keyboardType, bool autocorrection,
                               bool multiline, bool secure, bool alert, const std::string& textPlaceholder,
                               int characterLimit) {
  _keyboardAction = std::move(action);
  engine::OnScreenKeyboard::Options options;
  options.type = keyboardType;
  options.autocorrection = autocorrection;
  options.multiline = multiline;
  options.secure = secure;
  options.alert = alert;
  options.placeholder = textPlaceholder;
  options.characterLimit = characterLimit;
  _keyboard = engine::OnScreenKeyboard::open(text, std::move(options));
  // Drops the timer of an earlier keyboard, so at most one poll is pending for this object. If no
  // keyboard opens, no new poll starts.
  _keyboardPoll.cancel();
  if (_keyboard != nullptr) pollKeyboardNextFrame();
}

void QXBehaviour::pollKeyboardNextFrame() {
  engine::Action poll = [this] { pollKeyboard(); };
  // A timer fires once, so each poll has to book its successor.
  _keyboardPoll = startTimer(0.0f, std::move(poll), true);
}

void QXBehaviour::pollKeyboard() {
  // _keyboard is not null here, because polling starts only after a successful open.
  if (_keyboard->active()) {
    pollKeyboardNextFrame();
    return;
  }
  if (_keyboard->status() != engine::OnScreenKeyboard::Status::Done || !_keyboardAction) return;
  // The action may open another keyboard, which replaces both members.
  const TextAction action = std::move(_keyboardAction);
  const std::string text = _keyboard->text();
  action(text);
}

const engine::OperationTable& QXBehaviour::operations() const {
  // Built on the first call and then shared. It extends the base table, whose qualified call
  // avoids calling this override again.
  static const engine::OperationTable table =
      engine::OperationTable::Builder<QXBehaviour>(engine::Behaviour::operations()).build();
  return table;
}

}  // namespace Quorvex
