#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/InplaceFunction.h"
#include "engine/core/OperationTable.h"
#include "engine/core/Ref.h"
#include "engine/core/TimerHandle.h"
#include "engine/input/OnScreenKeyboard.h"

namespace Quorvex {

class Cam;
class DataManager;
class Game;
class Player;
class ResourcesManager;
class UpgradesManager;
namespace Plumory {
class QXManager;
}

// Base of every behaviour of the game. It holds the registry of the scene-wide singletons, tells
// an ordinary destruction from the teardown at exit, and offers the game's delayed actions, the
// screen-scale factors and the on-screen keyboard.
class QXBehaviour : public engine::Behaviour {
 public:
  using TextAction = engine::InplaceFunction<void(const std::string&)>;

  QXBehaviour() = default;
  // A copy (template instantiation) starts fresh: not quitting, no keyboard.
  QXBehaviour(const QXBehaviour& other);
  ~QXBehaviour() override;

  // The registry. A slot reads empty (null) until filled and again once its object is destroyed.
  static Game* game();
  static void setGame(Game* value);
  static DataManager* dataManager();
  static void setDataManager(DataManager* value);
  static ResourcesManager* resourcesManager();
  static void setResourcesManager(ResourcesManager* value);
  static UpgradesManager* upgradesManager();
  static void setUpgradesManager(UpgradesManager* value);
  static Plumory::QXManager* qxManager();
  // Does nothing: QXMANAGER is filled only by the creation hook, from QXManager::instance.
  static void setQxManager(Plumory::QXManager* value);
  static Player* player();
  static void setPlayer(Player* value);
  static Cam* cam();
  static void setCam(Cam* value);
  // Empties every slot (at shutdown, and between tests that share the process).
  static void ClearRegistry();

  // True when GAME, DATAMANAGER, RESOURCESMANAGER, PLAYER and CAM all hold live objects.
  static bool IsInit();

  // Current screen size over the 1248 x 2688 reference screen.
  static float ScreenScaleW();
  static float ScreenScaleH();

  // Creation hook; subclasses call it first, then register themselves.
  void awake() override;
  void onApplicationQuit() override;
  void onDestroy() override;
  // Clean-up that touches other objects: runs on destruction, except during application exit.
  virtual void OnDestroyNotQuitting() {}

  // Runs `lambda` once after `delay` seconds of game time (real time when `unscaleTIme`), never
  // inside this call; cancelled if this object is deactivated or destroyed first.
  engine::TimerHandle InvokeCallback(float delay, engine::Action lambda, bool unscaleTIme = false);

  // Opens the on-screen keyboard and, once the user confirms, calls `action` with the text.
  // Cancelling or leaving the keyboard calls nothing. Opening again replaces the pending action.
  void OpenKeyboard(TextAction action, const std::string& text, engine::OnScreenKeyboard::Type keyboardType,
                    bool autocorrection, bool multiline, bool secure, bool alert,
                    const std::string& textPlaceholder, int characterLimit);

  const engine::OperationTable& operations() const override;

 protected:
  static engine::Ref<Game> GAME;
  static engine::Ref<DataManager> DATAMANAGER;
  static engine::Ref<ResourcesManager> RESOURCESMANAGER;
  static engine::Ref<UpgradesManager> UPGRADESMANAGER;
  static engine::Ref<Plumory::QXManager> QXMANAGER;
  static engine::Ref<Player> PLAYER;
  static engine::Ref<Cam> CAM;

  bool isQuitting = false;

 private:
  // Once a frame (in real time, so a paused game still reads the keyboard) while the keyboard is
  // open; hands its text to the action when it is confirmed.
  void pollKeyboard();
  void pollKeyboardNextFrame();

  std::shared_ptr<engine::OnScreenKeyboard> _keyboard;
  TextAction _keyboardAction;
  engine::TimerHandle _keyboardPoll;
};

}  // namespace Quorvex
