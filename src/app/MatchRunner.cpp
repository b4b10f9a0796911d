/*
 * Boots the game on a headless host with a posed device and an in-memory store, starts a match and
 * steps it frame by frame until the end panel shows or a cap is reached. In each step the input
 * source writes first, then the engine runs, then the observer reads the world. The observer also
 * gets eating and detection events through two static hooks, which fire while the engine steps.
 * Both paths write into the same MatchResult, and a final pass adds the figures that make sense
 * only at the end.
 */
#include "app/MatchRunner.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "ads/AdsManager.h"
#include "common/Tags.h"
#include "fish/EnemyController.h"
#include "fish/PlayerController.h"
#include "fish/PlayerStat.h"
#include "fish/Stats.h"
#include "match/GameManager.h"
#include "match/SettingsPanel.h"
#include "match/TimerIO.h"
#include "platform/core/HeadlessHost.h"
#include "platform/device/FakeDevice.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/services/Analytics.h"
#include "platform/services/MainThreadQueue.h"
#include "platform/services/Notifications.h"
#include "platform/store/MemoryStore.h"
#include "scenes/Scenes.h"
#include "world/EnemyGenerator.h"

namespace rb {
namespace {

constexpr double kFrame = 1.0 / MatchRunner::kFps;
constexpr int kLeapWindow = MatchRunner::kFps;  // one second of frames
constexpr float kLeapFactor = 3;

// Looks at the object's own flag, not its parents'; an empty reference counts as not shown.
bool Shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }

// A fresh launch: the statics a real run keeps for its whole life start as at app start.
void ResetRunStatics() {
  // Many matches can run in one process, so anything left in a static would leak into the next
  // match and make its result depend on what ran before. A new static that affects play belongs in
  // this list.
  GameManager::gameLevel = 0;
  GameManager::playerRank = 0;
  GameManager::difficulltyLevel = DifficulltyLevel::Medium;
  GameManager::newGame = false;
  GameManager::oneTimeWork = false;
  AdsManager::deviceCaliber = DeviceCaliber::highDevice;
  AdsManager::rewardType = RewardType::Continue;
  SettingsPanel::isSound = SettingsPanel::isMusic = SettingsPanel::isLeft = true;
  EnemyGenerator::noOfEnemies = 0;
  MainThreadQueue::Shared().Clear();
  // Each launch starts an analytics check and schedules come-back notifications with the
  // process-wide services; a run of thousands of launches must not keep them all.
  Analytics::Shared().ResetForTest();
  Notifications::Shared().CancelAllNotifications();
}

// The tag alone is not enough: a fish with the Boss tag but another name is not counted as the
// boss, though the bot figures still leave it out.
bool IsRealBoss(const Stats& s) { return s.gameObject()->CompareTag(Tags::Boss) && s.playerName == "Boss"; }

// The levels of one fish over the last second of frames, within one life.
struct LevelTrack {
  // A ring indexed by frame number modulo 60. Once count reaches 60, the slot for the current
  // frame holds the level from exactly one second ago.
  std::array<float, kLeapWindow> levels{};
  int count = 0;
  // Far enough in the past that a fish that has never eaten cannot seem to have eaten just now.
  int64_t lastAteFrame = -1'000'000;
};

// Reads the match after every frame and from the two measuring hooks; changes nothing.
class Observer {
 public:
  // The hooks are static and capture this, so only one Observer can be live at a time, and the
  // destructor must clear them before the object goes.
  Observer(Engine& engine, MatchResult& result) : engine_(engine), r_(result) {
    Stats::onAte = [this](const Stats& eater, const Stats& eaten) { OnAte(eater, eaten); };
    EnemyController::onDetectPass = [this](const EnemyController& bot, const Stats* winner) {
      OnDetectPass(bot, winner);
    };
  }
  ~Observer() {
    Stats::onAte = nullptr;
    EnemyController::onDetectPass = nullptr;
  }

  void Frame(int64_t frame, double t) {
    frame_ = frame;
    PlayerStat* player = GameManager::playerStats.Get();
    EnemyGenerator* gen = EnemyGenerator::instance.Get();
    if (!player || !gen) return;
    const bool alive = player->gameObject()->activeInHierarchy();
    // Adds one fixed frame's length, so 3600 frames alive make one minute.
    if (alive) r_.aliveMinutes += kFrame / 60.0;
    // The end of a timed match hides the player too, a second after the clock reached zero.
    const TimerIO* clock = GameManager::instance ? GameManager::instance->IOTimer.Get() : nullptr;
    const bool clockOut = clock && !clock->isEndless && clock->timerValue <= 0;
    if (!alive && !r_.died && !clockOut) {
      r_.died = true;
      r_.diedAt = t;
      if (Stats* eater = player->lastEnemy.Get()) {
        r_.eatenBy = eater->playerName;
        r_.bossAtePlayer = IsRealBoss(*eater);
      }
    }
    const float cap = 2 * player->levelMultiplier;  // size 1 + level / divisor reaches 3
    if (!r_.playerAtCap && player->Level() >= cap) r_.playerAtCap = t;

    if (frame % MatchRunner::kFps == 0 || t >= nextFoodSample_) CountFood(*gen, t);
    if (!r_.queueFullAt && gen->QueuedCount() >= EnemyGenerator::kQueueCap) r_.queueFullAt = t;

    const Vec2 here = player->transform().position();
    int bots = 0, botsAtCap = 0;
    for (const Ref<Stats>& ref : gen->characters) {
      Stats* s = ref.Get();
      if (!s) continue;
      LevelTrack& track = tracks_[s];
      if (!s->gameObject()->activeInHierarchy()) {
        // A fish that comes back starts a new life; without this reset its new level would be
        // compared with the old one and could pass for a leap.
        track.count = 0;
        near_[s] = false;
        continue;
      }
      TrackLevel(*s, track);
      if (s == player) continue;
      if (IsRealBoss(*s) && !r_.bossSeen && VantorUtilities::IsInCameraBounds(gen->mainCam.Get(), s->transform().position()))
        r_.bossSeen = true;
      if (!s->gameObject()->CompareTag(Tags::Boss)) {
        ++bots;
        if (s->Level() >= cap) ++botsAtCap;
      }
      if (alive) {
        const float d = Vec2::Distance(here, s->transform().position());
        bool& isNear = near_[s];
        // Two distances keep a fish that hovers at the edge from being counted again and again: it
        // is met inside 5 units and must go beyond 7 before it can be met anew. A smaller fish
        // nearby is not marked, so it counts if it outgrows the player there.
        if (!isNear && d < MatchRunner::kMeetRadius && s->Level() > player->Level()) {
          isNear = true;
          ++r_.biggerMeetings;
        } else if (isNear && d > 1.4f * MatchRunner::kMeetRadius) {
          isNear = false;
        }
      }
    }
    // At least half of the live bots have reached the cap, for example 3 of 5 or 5 of 10.
    if (!r_.medianBotAtCap && bots > 0 && 2 * botsAtCap >= bots) r_.medianBotAtCap = t;
  }

  void Finish(double t) {
    PlayerStat* player = GameManager::playerStats.Get();
    EnemyGenerator* gen = EnemyGenerator::instance.Get();
    if (!player || !gen) return;
    if (t >= nextFoodSample_) CountFood(*gen, t);
    r_.finalLevel = player->Level();
    r_.fishCount = int(gen->ranking().size());
    // One more than the number of other fish with a strictly higher level, so a tie does not push
    // the player down.
    r_.rank = 1;
    for (const auto& entry : gen->ranking())
      if (!entry->record().isPlayer && entry->record().level > player->Level()) ++r_.rank;
    if (PlayerController* pc = GameManager::playerController.Get()) {
      r_.playerCruise = pc->moveSpeed;
      r_.playerBoost = pc->moveSpeed * 1.6f;
    }
    bool first = true;
    for (const Ref<Stats>& ref : gen->characters) {
      Stats* s = ref.Get();
      if (!s || s == player || s->gameObject()->CompareTag(Tags::Boss)) continue;
      if (auto* ctl = s->gameObject()->GetComponent<EnemyController>()) {
        const float hunt = ctl->moveSpeed - 1;
        // The first bot sets both ends; starting from the default 0 would pin the minimum there.
        r_.botHuntMin = first ? hunt : std::min(r_.botHuntMin, hunt);
        r_.botHuntMax = first ? hunt : std::max(r_.botHuntMax, hunt);
        first = false;
      }
    }
  }

 private:
  void CountFood(EnemyGenerator& gen, double t) {
    int live = 0;
    for (Transform* child : gen.transform().children())
      if (child->gameObject()->activeSelf()) ++live;
    // True only on the first count, because that same call stores the first sample:
    // nextFoodSample_ starts at 0.
    if (r_.foodAtTimes.empty()) {
      r_.foodStart = live;
      r_.foodLowest = live;
    }
    r_.foodLowest = std::min(r_.foodLowest, live);
    if (t >= nextFoodSample_) {
      r_.foodAt.push_back(live);
      r_.foodAtTimes.push_back(nextFoodSample_);
      // 0, 30, 60, 90 s, then every minute.
      nextFoodSample_ = nextFoodSample_ < 90 ? nextFoodSample_ + 30 : (nextFoodSample_ < 120 ? 120 : nextFoodSample_ + 60);
    }
  }

  void TrackLevel(const Stats& s, LevelTrack& track) {
    const float now = s.Level();
    if (now <= 1) {  // not started yet: its first level is drawn at its start
      track.count = 0;
      return;
    }
    if (track.count >= kLeapWindow) {
      // Must be read before the store further down, which overwrites this same slot. With 10 a
      // second ago, a level of 31 is a leap and 30 is not.
      const float before = track.levels[size_t(frame_ % kLeapWindow)];
      if (before > 0 && now > kLeapFactor * before) {
        if (frame_ - track.lastAteFrame <= kLeapWindow) ++r_.leapsFromEating;
        else ++r_.leapsOther;
        // Comparison resumes only after the ring has filled again with 60 new frames.
        track.count = 0;  // one leap counts once
      }
    }
    track.levels[size_t(frame_ % kLeapWindow)] = now;
    track.count = std::min(track.count + 1, kLeapWindow);
  }

  void OnAte(const Stats& eater, const Stats& eaten) {
    tracks_[&eater].lastAteFrame = frame_ + 1;  // reported during the coming frame
    // Every eater's frame is noted above, as leaps are tracked for all fish; the kill figures are
    // the player's alone.
    if (!eater.isPlayer) return;
    ++r_.kills;
    if (IsRealBoss(eaten)) r_.bossEaten = true;
  }

  // The nearest candidate in reach, by the bot's own rules, over every fish (not only the
  // five its buffer holds).
  void OnDetectPass(const EnemyController& bot, const Stats* winner) {
    if (!winner) return;
    ++r_.botTargets;
    const Stats* self = bot.selfStats.Get();
    const Vec2 here = bot.transform().position();
    const float radius = bot.transform().lossyScale().x * bot.currentDetectRadius;
    // Repeats the bot's search with room for 256 hits; the reach grows with the bot's scale.
    int n = engine_.physics().OverlapCircle(here, radius, bot.detectionLayer, hits_.data(), int(hits_.size()));
    const Stats* nearest = nullptr;
    float best = 0;
    for (int i = 0; i < n; ++i) {
      Stats* s = hits_[size_t(i)] ? hits_[size_t(i)]->gameObject()->GetComponentInParent<Stats>() : nullptr;
      // Skips the bot itself, immune fish and higher levels; a fish of equal level stays a
      // candidate.
      if (!s || s == self || s->immune || (self && s->Level() > self->Level())) continue;
      const float d = Vec2::Distance(here, s->transform().position());
      if (!nearest || d < best) {
        nearest = s;
        best = d;
      }
    }
    // Comparing distances as well lets a winner that ties with another fish count as nearest.
    if (nearest == winner || (nearest && Vec2::Distance(here, winner->transform().position()) <= best))
      ++r_.botTargetsNearest;
  }

  Engine& engine_;
  MatchResult& r_;
  int64_t frame_ = 0;
  double nextFoodSample_ = 0;
  std::unordered_map<const Stats*, LevelTrack> tracks_;
  std::unordered_map<const Stats*, bool> near_;
  std::array<Collider2D*, 256> hits_{};
};

}  // namespace

MatchResult MatchRunner::Run(const MatchSetup& setup, FrameInput& input) {
  MatchResult result;
  result.seed = setup.seed;
  result.endless = setup.endless;

  ResetRunStatics();
  // The device and the store are declared outside the host's block so that they outlive the engine
  // that uses them; the device is unset only after the host is gone.
  FakeDevice device;
  device.SetTotalMemoryMB(setup.memoryMB);
  // No network: no matchmaking screen, so every match starts its clock 3.9 s after Play.
  device.SetReachability(NetworkReachability::NotReachable);
  SetCurrentDevice(&device);
  MemoryStore store;
  {
    HeadlessHost host;
    Engine& engine = host.engine();
    engine.SetStore(&store);
    // Seeded before the game is installed and booted, so random draws made during boot follow the
    // seed too.
    engine.random().Seed(setup.seed);
    InstallGame(engine);
    engine.LoadSceneNow(0);
    // Gives the boot scenes at most 60 seconds' worth of frames to reach play.
    for (int i = 0; i < 60 * kFps && engine.activeSceneName() != "GamePlay"; ++i) host.Step(kFrame);
    host.Step(kFrame);  // the start hooks of the play scene
    GameManager* gm = GameManager::instance.Get();
    if (gm) {
      if (setup.endless) gm->EndlessLevel();
      else gm->Play();
      Observer observer(engine, result);
      const auto gameSeconds = [&engine] { return TicksToSeconds(engine.clock().gameTicks); };
      std::optional<double> start;
      // In game seconds: an endless match set to 10 minutes stops at 600, a timed one at 3600 if
      // its end panel never shows.
      const double cap = setup.endless ? setup.endlessMinutes * 60 : 60 * 60;
      for (int64_t frame = 0;; ++frame) {
        input.Apply(engine, engine.input(), frame);
        host.Step(kFrame);
        // With drawEvery 4 this draws after frames 3, 7, 11 and so on.
        if (setup.draw && setup.drawEvery > 0 && frame % setup.drawEvery == setup.drawEvery - 1) setup.draw(engine);
        // The HUD panel marks the start of the match proper; time before it is left out of every
        // figure.
        if (!start && Shown(gm->hudPanel)) start = gameSeconds();
        if (!start) {
          if (frame > 60 * kFps) break;  // the match proper never began
          continue;
        }
        const double t = gameSeconds() - *start;
        observer.Frame(frame, t);
        result.seconds = t;
        if (Shown(gm->levelCompletePanel)) {
          result.reachedEnd = true;
          break;
        }
        if (t >= cap) break;
      }
      observer.Finish(result.seconds);
    }
    Time::SetTimeScale(1);
  }
  SetCurrentDevice(nullptr);
  return result;
}

}  // namespace rb
