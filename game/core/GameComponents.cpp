/*
 * Fills the engine's component factory in one pass. The physics and navigation modules are
 * registered through calls that take no argument, while the render, UI and animation modules are
 * handed the factory. The game's own classes, the Plumory services and two engine audio classes
 * then follow one type at a time. The function keeps no state and reports nothing, so its whole
 * effect lies in these registrations. A class is tied to the list solely by its template argument,
 * so a new component needs both its header above and a line here.
 */
#include "game/core/GameComponents.h"

#include "engine/animation/RegisterAnimationComponents.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentFactory.h"
#include "engine/navigation/NavigationComponents.h"
#include "engine/physics/RegisterPhysicsComponents.h"
#include "engine/render/RegisterRenderComponents.h"
#include "engine/ui/RegisterUiComponents.h"
#include "game/allies/AnimalBehaviour.h"
#include "game/allies/KamikazeTurkey.h"
#include "game/allies/MonkeyBehaviour.h"
#include "game/allies/Moskito.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/AggroBehaviour.h"
#include "game/enemies/Archer.h"
#include "game/enemies/Bomber.h"
#include "game/enemies/Cam.h"
#include "game/enemies/ColliderRemover.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyBoss.h"
#include "game/enemies/FractureManager.h"
#include "game/enemies/HealthBar.h"
#include "game/enemies/ItemPool.h"
#include "game/enemies/MaterialType.h"
#include "game/enemies/NinjaCloneBehaviour.h"
#include "game/enemies/PartPos.h"
#include "game/enemies/PoolManager.h"
#include "game/enemies/PoolObjFracture.h"
#include "game/player/ActionHands.h"
#include "game/player/BlackHoleAim.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/SkillInfos.h"
#include "game/player/SoundCharacter.h"
#include "game/player/SpecialSkills.h"
#include "game/player/UpgradesManager.h"
#include "game/services/AdOverlay.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/I18nManager.h"
#include "game/services/I18nText.h"
#include "game/services/NoInternetManager.h"
#include "game/services/OfflinePanel.h"
#include "game/services/QXDataManager.h"
#include "game/services/QXManager.h"
#include "game/services/RatingManager.h"
#include "game/services/SettingManager.h"
#include "game/services/SettingsPanel.h"
#include "game/services/SoundElement.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundResourcesManager.h"
#include "game/services/VibrationManager.h"
#include "game/skills/BallRaitonUpgrade.h"
#include "game/skills/BlackHole.h"
#include "game/skills/BoostUpgrade.h"
#include "game/skills/Bubble.h"
#include "game/skills/Bug.h"
#include "game/skills/BumperProject.h"
#include "game/skills/DarkHandsUpgrade.h"
#include "game/skills/ExplosionBall.h"
#include "game/skills/FireBallUpgrade.h"
#include "game/skills/FirePunchUpgrade.h"
#include "game/skills/Firewave.h"
#include "game/skills/FlashTNT.h"
#include "game/skills/Hydrocanon.h"
#include "game/skills/Kunai.h"
#include "game/skills/KunaiSpawner.h"
#include "game/skills/LaserUpgrade.h"
#include "game/skills/LineBumper.h"
#include "game/skills/MutationUpgrade.h"
#include "game/skills/ParalysisManager.h"
#include "game/skills/ShockwaveEffect.h"
#include "game/skills/Shuriken.h"
#include "game/skills/SkillBehaviour.h"
#include "game/skills/Sword.h"
#include "game/ui/AMenu.h"
#include "game/ui/BackKey.h"
#include "game/ui/BonusActivation.h"
#include "game/ui/BonusBehaviour.h"
#include "game/ui/BonusManager.h"
#include "game/ui/Bonuses.h"
#include "game/ui/CoinDisplay.h"
#include "game/ui/MenuChest.h"
#include "game/ui/MenuGame.h"
#include "game/ui/MenuHome.h"
#include "game/ui/MenuLoading.h"
#include "game/ui/MenuLose.h"
#include "game/ui/MenuMapNotice.h"
#include "game/ui/MenuPause.h"
#include "game/ui/MenuSaveNotice.h"
#include "game/ui/MenuSkins.h"
#include "game/ui/MenuSkinsButton.h"
#include "game/ui/MenuUpgrade.h"
#include "game/ui/MenuWin.h"
#include "game/ui/TurnPhoneNotice.h"
#include "game/ui/UIBonus.h"
#include "game/ui/UIScroll.h"
#include "game/ui/UISkillLevel.h"
#include "game/ui/UISkillUpgrade.h"
#include "game/ui/UiJoystick.h"
#include "game/ui/UiJustsu.h"
#include "game/ui/UltimateGauge.h"
#include "game/ui/UltimatePackIcons.h"
#include "game/world/ActivateRandomElement.h"
#include "game/world/Barrel.h"
#include "game/world/BossDoor.h"
#include "game/world/BossDoorStep.h"
#include "game/world/Box.h"
#include "game/world/Btn.h"
#include "game/world/Cage.h"
#include "game/world/CoinGenerator.h"
#include "game/world/DeactivateCollider.h"
#include "game/world/DestroyTimer.h"
#include "game/world/DestructibleObjet.h"
#include "game/world/Door.h"
#include "game/world/EdoTomb.h"
#include "game/world/GenerateBox.h"
#include "game/world/GenerateEnemy.h"
#include "game/world/GenerateHostage.h"
#include "game/world/Hostage.h"
#include "game/world/LookAtCam.h"
#include "game/world/Map.h"
#include "game/world/PositionAtAim.h"
#include "game/world/ResourcesManager.h"
#include "game/world/Rotate.h"
#include "game/world/RunTimeScale.h"
#include "game/world/Spike.h"
#include "game/world/Step.h"
#include "game/world/TNT.h"

namespace Quorvex {

void RegisterGameComponents() {
  engine::RegisterPhysicsComponents();
  engine::RegisterNavigationComponents();
  // Bound as a reference so that the module calls and the lines below all fill the one shared
  // factory.
  engine::ComponentFactory& factory = engine::ComponentFactory::instance();
  engine::registerRenderComponents(factory);
  engine::registerUiComponents(factory);
  engine::registerAnimationComponents(factory);
  // Game::reflect describes its references with type names written as strings, such as "MenuHome"
  // or "UIBonus". The compiler does not compare those strings with the classes registered here, so
  // renaming a menu class means updating them by hand.
  factory.registerType<Game>();
  // AMenu is the base through which Game shows and hides its screens, and it is registered as a
  // type of its own. This line covers AMenu alone: a class derived from it still needs its own
  // line, as MenuHome has next.
  factory.registerType<AMenu>();
  factory.registerType<MenuHome>();
  // Passes the back gesture to the topmost BackHandler. BackHandler has no line because it is a
  // plain interface with a pure virtual method, which cannot be instantiated; the screens that
  // implement it are registered under their own types.
  factory.registerType<BackKey>();
  factory.registerType<MenuGame>();
  factory.registerType<MenuLose>();
  factory.registerType<MenuPause>();
  factory.registerType<TurnPhoneNotice>();
  factory.registerType<MenuMapNotice>();
  // Polled from Game::update through ShowWhenDue, and not touched by changes of state. A Game
  // whose reference to it is unset just skips the poll.
  factory.registerType<MenuSaveNotice>();
  factory.registerType<MenuWin>();
  factory.registerType<MenuUpgrade>();
  factory.registerType<UISkillUpgrade>();
  factory.registerType<UISkillLevel>();
  factory.registerType<UiJustsu>();
  factory.registerType<MenuSkins>();
  factory.registerType<MenuSkinsButton>();
  factory.registerType<MenuChest>();
  factory.registerType<UIScroll>();
  // Covers the empty world when a map cannot be loaded. HideAllMenus passes over it, so it goes
  // away through Game::OnMapLoaded.
  factory.registerType<MenuLoading>();
  // Game reaches this one through the coinDisplay reference of MenuGame and tests both links, so
  // an overlay without a coin display still works when play starts.
  factory.registerType<CoinDisplay>();
  factory.registerType<BonusManager>();
  factory.registerType<Bonuses>();
  factory.registerType<BonusActivation>();
  factory.registerType<BonusBehaviour>();
  // Reset by Game after each map load, through a reference that may be unset.
  factory.registerType<UIBonus>();
  factory.registerType<UiJoystick>();
  // Game does not create its Map: it receives one from ResourcesManager::LoadMap and later
  // destroys the game object that carries it.
  factory.registerType<Map>();
  factory.registerType<Step>();
  factory.registerType<GenerateEnemy>();
  factory.registerType<GenerateBox>();
  factory.registerType<GenerateHostage>();
  factory.registerType<Hostage>();
  factory.registerType<Cage>();
  factory.registerType<DestructibleObjet>();
  factory.registerType<Box>();
  factory.registerType<Barrel>();
  factory.registerType<CoinGenerator>();
  factory.registerType<Enemy>();
  factory.registerType<EnemyBoss>();
  factory.registerType<HealthBar>();
  factory.registerType<AgentController>();
  factory.registerType<FractureManager>();
  factory.registerType<PartPos>();
  factory.registerType<MaterialType>();
  // Found by Game through the poolManager reference of ResourcesManager, not through a lookup of
  // its own. Its pools are reset on a win and again on the reload at home.
  factory.registerType<PoolManager>();
  factory.registerType<ItemPool>();
  factory.registerType<PoolObjFracture>();
  factory.registerType<ColliderRemover>();
  factory.registerType<AggroBehaviour>();
  factory.registerType<NinjaCloneBehaviour>();
  factory.registerType<Archer>();
  factory.registerType<MonkeyBehaviour>();
  factory.registerType<AnimalBehaviour>();
  factory.registerType<KamikazeTurkey>();
  factory.registerType<Moskito>();
  factory.registerType<Bomber>();
  factory.registerType<Rotate>();
  factory.registerType<BossDoor>();
  factory.registerType<BossDoorStep>();
  factory.registerType<Btn>();
  factory.registerType<Door>();
  factory.registerType<Spike>();
  factory.registerType<TNT>();
  factory.registerType<EdoTomb>();
  factory.registerType<LookAtCam>();
  factory.registerType<PositionAtAim>();
  factory.registerType<RunTimeScale>();
  factory.registerType<DestroyTimer>();
  factory.registerType<ActivateRandomElement>();
  factory.registerType<DeactivateCollider>();
  factory.registerType<UltimatePackIcons>();
  factory.registerType<UltimateGauge>();
  // Registers the concrete class only; its base ADataManager has no line here. An instance becomes
  // reachable through dataManager() when its awake runs, which has to happen before Game enters
  // Playing or Win, since both use it unchecked.
  factory.registerType<DataManager>();
  // Its place in the list does not decide when it wakes, as registering a type creates no instance
  // here. Game::start looks it up to subscribe to failed loads, so it should be available by then
  // for those failures to reach Game.
  factory.registerType<ResourcesManager>();
  factory.registerType<UpgradesManager>();
  factory.registerType<SkillInfos>();
  // Its character is set up by Game::OnMapLoaded through InitCharacter, so that step is repeated
  // for every map. A null player() is tolerated there.
  factory.registerType<Player>();
  factory.registerType<ActionHands>();
  factory.registerType<SoundCharacter>();
  factory.registerType<SpecialSkills>();
  factory.registerType<Character>();
  factory.registerType<Cam>();
  factory.registerType<BlackHoleAim>();
  factory.registerType<BallRaitonUpgrade>();
  factory.registerType<BlackHole>();
  factory.registerType<BoostUpgrade>();
  factory.registerType<Bubble>();
  factory.registerType<Bug>();
  factory.registerType<BumperProject>();
  factory.registerType<DarkHandsUpgrade>();
  factory.registerType<ExplosionBall>();
  factory.registerType<FireBallUpgrade>();
  factory.registerType<FirePunchUpgrade>();
  factory.registerType<Firewave>();
  factory.registerType<FlashTNT>();
  factory.registerType<Hydrocanon>();
  factory.registerType<Kunai>();
  factory.registerType<KunaiSpawner>();
  factory.registerType<LaserUpgrade>();
  factory.registerType<LineBumper>();
  factory.registerType<MutationUpgrade>();
  factory.registerType<ParalysisManager>();
  factory.registerType<ShockwaveEffect>();
  factory.registerType<Shuriken>();
  factory.registerType<SkillBehaviour>();
  factory.registerType<Sword>();
  // The services live in the Plumory namespace and need the qualifier, as this function is in
  // Quorvex. Game calls qxManager() without a null test when play starts, is lost or is won, so
  // content must provide a QXManager before then.
  factory.registerType<Plumory::QXManager>();
  factory.registerType<Plumory::QXDataManager>();
  factory.registerType<Plumory::AdsManager>();
  factory.registerType<Plumory::AnalyticsManager>();
  factory.registerType<Plumory::I18nManager>();
  factory.registerType<Plumory::SettingManager>();
  factory.registerType<Plumory::NoInternetManager>();
  factory.registerType<Plumory::RatingManager>();
  factory.registerType<Plumory::AdOverlay>();
  factory.registerType<Plumory::SettingsPanel>();
  factory.registerType<Plumory::OfflinePanel>();
  factory.registerType<Plumory::I18nText>();
  // The two audio components are registered directly, type by type, unlike the engine modules at
  // the top, which each have a function for it.
  factory.registerType<engine::AudioSource>();
  factory.registerType<engine::AudioListener>();
  // Reached by Game through qxManager()->soundManager(). That result is tested, so without a sound
  // manager the win and lose effects are skipped and the rest of the transition still runs.
  factory.registerType<Plumory::SoundManager>();
  factory.registerType<Plumory::SoundElement>();
  factory.registerType<Plumory::SoundResourcesManager>();
  factory.registerType<Plumory::VibrationManager>();
}

}  // namespace Quorvex
