#pragma once
// The match controller of the play scene: start-up of the scene, Play, the match proper, pause,
// the end of a match up to the end-of-match panel, every way back to the menu (a reload), the
// coin and gem balances and the effects that rewarded videos grant.
#include <functional>

#include "common/Enums.h"
#include "platform/core/Engine.h"

namespace rb {

class Text;
class RectTransform;
class PlayerController;
class PlayerStat;
class CameraFollow;
class SettingsPanel;
class TimerIO;
class OrientationManager;

class GameManager : public Behaviour {
 public:
  // Statics: they live for the whole run and survive scene reloads.
  static inline Ref<GameManager> instance;
  static inline int gameLevel = 0;
  static inline int playerRank = 0;
  static inline Ref<PlayerController> playerController;
  static inline Ref<PlayerStat> playerStats;
  static inline DifficulltyLevel difficulltyLevel = DifficulltyLevel::Medium;
  static inline bool newGame = false;
  static inline bool oneTimeWork = false;
  /// The fish collection's "FishBuy" reward, set by the collection when it exists.
  static inline std::function<void()> fishBuyReward;
  /// The store pages of the rate and more-games buttons (settings of the game); empty while the
  /// game has no page, and the buttons then say so.
  static inline std::string gameStorePage;
  static inline std::string publisherStorePage;

  // Scene references.
  Ref<GameObject> levelCompletePanel, pausePanel, hudPanel, quitPanel, mainMenuPanel, IOTIMER;
  Ref<GameObject> upgradeBtn, topBar, doubleRewardBtn, fishMenuPanel, fishMenuPanelPortrait;
  Ref<GameObject> matchMakingPanel, reviveOfferPanel, globalLeaderBoard, stopAllInput;
  Ref<GameObject> multiKillNotifications;
  Ref<CameraFollow> camFollow;
  Ref<Text> nameTextPortrait, nameTextLandscape, rankText, playtime, coinsTxt, gemsText;
  Ref<Text> coinsEarnedTxt, gemsEarnedTxt;
  Ref<GameObject> levelUpUIParticles, levelUpPlayerParticles;
  Ref<GameObject> enemyGenerator, bossSpawner;
  const Template* deadBody = nullptr;
  const Template* difficultyIncreaser = nullptr;
  Ref<SettingsPanel> settings;
  Ref<TimerIO> IOTimer;
  Ref<RectTransform> landScapeJoyStick, boostBtn;
  /// A short notice on the menu (with a TurnOff) and its text, for a store page that cannot open.
  Ref<GameObject> menuNotice;
  Ref<Text> menuNoticeTxt;

  // Set by the code.
  float levelMultiplier = 0.25f;
  Ref<GameObject> player;
  Ref<OrientationManager> orientationManager;
  bool revived = false;
  bool showReviveOffer = false;
  bool reviveUsed = false;
  int coinsEarnedAtComplete = 0;
  int gemsEarnedAtComplete = 0;
  /// The timed clock reached zero with the player fish in play: the match was survived.
  bool survived = false;

  /// Game seconds the match has lasted: the clock's count once it runs, else the time since Play.
  float TimeSpent() const;
  /// A timed clock that has run and reached zero: the match is over whatever else happens.
  bool TimedClockAtZero() const;

  void OnCreate() override;
  void OnStart() override;
  void OnDisable() override;
  void OnUpdate() override;

  // Buttons.
  void Play();
  void IncreaseIOTimeBtn();
  void IOPower3XBtn();
  void EndlessPlayBtn();
  void DoubleRewardBtn();
  void OpenFishMenu();
  void OpenGlobalLeaderBoard();
  void Back();
  void Pause();
  void Resume();
  void Home();
  void Restart();
  void NewGame();
  void QuitBtn();
  void QuitYes();
  void RateUs();
  void MOREGAMES();
  void ContinueBtn();

  // Called by other parts of the game.
  void Complete();
  void GameStart();
  void SetCoins(int value);
  void SetGems(int value);
  void GetPlayerData();
  void ReviveWork();

  // Reward effects.
  void Continue();
  void DoubleReward();
  void upgradeAd();
  void updatetime();
  void IOPower3X();
  void EndlessLevel();

 private:
  void PlaySteps();
  void MatchMaking();
  void ShowLoading();
  void ReloadPlayScene();
  void OpenStorePage(const std::string& url);
  void DisableUpgradeParticles();
  Routine LevelCompleteDelay();
  Routine ShowReviewLater();
  bool registered_ = false;
  double playStartedAt_ = -1;  // game time of Play; -1 on the menu
  bool matchProperStarted_ = false;
  bool startPending_ = false;  // the player went down before the match proper began
  bool ending_ = false;        // Complete ran and no revive has come since
};

}  // namespace rb
