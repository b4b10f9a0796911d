#pragma once
// The play scene's world population: the food field and its refill queue, the bots and bonus
// pickups, respawns out of view, and the live ranking.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "world/SortableRank.h"

namespace rb {

class Stats;
class Camera;
class Text;
class UiImage;
class LeaderBoard;
struct Sprite;

class EnemyGenerator : public Behaviour {
 public:
  static inline Ref<EnemyGenerator> instance;
  /// Live bots: 0 at start-up, +1 per bot spawned, -1 when one leaves the match for good.
  static inline int noOfEnemies = 0;

  // Food field.
  const Template* coins = nullptr;
  const Template* gems = nullptr;
  Vec2 xCoords{-50, 50};  ///< left, right edge
  Vec2 yCoords{-50, 50};  ///< bottom, top edge
  float xIncrement = 2;
  float yIncrement = 2;
  float foodCheckCounter = 0.5f;
  float rankUpdateCounter = 1;

  // Bots and bonuses.
  std::vector<const Template*> enemies;
  std::vector<const Template*> bonuses;
  int noOfEnemiesIO = 20;
  int bonusNums = 6;
  std::vector<Ref<Stats>> characters;
  std::vector<Ref<UiImage>> matchMakingFlags;
  std::vector<Ref<Text>> matchMakingNames;
  std::vector<std::shared_ptr<Sprite>> flags;
  Ref<Camera> mainCam;

  // Ranking.
  Ref<LeaderBoard> leaderBoardScript;

  /// A uniform random point of the arena rectangle.
  Vec2 ReturnRandomCoords() const;
  /// Queues an eaten pickup; a full queue (200) drops it.
  void AddToList(GameObject* obj);
  /// Brings an inactive fish back at a random place out of the play camera's view.
  void SpawnOffScreen(Transform& fish);
  /// Registers a fish (a boss entering the arena) for the ranking.
  void Register(Stats& stats);
  /// Creates a boss from `boss` at a random point of the arena (it may appear in view), names
  /// it "Boss", registers it for the ranking and returns its object.
  GameObject* SpawnBoss(const Template& boss);
  /// Destroys every laid pickup at once.
  void DestroyFood();

  bool doWorkSet() const { return doWork; }
  size_t QueuedCount() const { return disabledFood1.size(); }
  size_t RankingSize() const { return rankingList.size(); }
  const std::vector<std::unique_ptr<SortableRank>>& ranking() const { return rankingList; }

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  static constexpr size_t kQueueCap = 200;

 private:
  void GenerationForIO();
  Routine GenerateFood();
  Routine GenerateEnemiesForIO();
  Routine GenerateBonusesForIO();
  Routine SpawnOffScreenDelay(Ref<GameObject> fish);
  void EnableFood();
  void SortRanks();

  bool doWork = false;
  float xValue = 0, yValue = 0;
  std::deque<Ref<GameObject>> disabledFood1;
  float foodCounter = 0, rankCounter = 0;
  std::vector<std::unique_ptr<SortableRank>> rankingList;
  std::vector<SortableRank*> sorted_, scratch_;  // reused by every rebuild
};

/// Random points and the strict in-view test the spawners use.
struct VantorUtilities {
  static Vec2 ReturnRandomCoords(Vec2 xCoords, Vec2 yCoords);
  /// True exactly when the position is strictly inside the camera's viewport.
  static bool IsInCameraBounds(const Camera* camera, Vec2 position);
};

}  // namespace rb
