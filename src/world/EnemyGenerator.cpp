/*
 * Fills the arena and keeps the match running. Startup is a chain of routines: food is laid first,
 * then the bots spawn one by one, then the player is registered and the matchmaking rows are
 * filled; only after that does doWork let the per-frame update refill food and re-sort the
 * ranking. Fish are kept in two parallel lists, weak references and rank entries, which must grow
 * together. Other code hands in eaten food and fish to be brought back off screen.
 */
#include "world/EnemyGenerator.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "fish/CharacterController.h"
#include "fish/PlayerController.h"
#include "fish/PlayerStat.h"
#include "fish/Stats.h"
#include "match/GameManager.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/services/NameGenerator.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "world/LeaderBoard.h"

namespace rb {

// The arguments are ranges, not points: each holds a minimum and a maximum, so x = {-10, 10} and y
// = {-5, 5} give a point in a 20 by 10 field.
Vec2 VantorUtilities::ReturnRandomCoords(Vec2 x, Vec2 y) {
  Random& r = Random::Shared();
  float px = r.Range(x.x, x.y);  // x first, then y
  float py = r.Range(y.x, y.y);
  return {px, py};
}

// Without a camera, every position counts as out of view, so the search in SpawnOffScreenDelay
// ends with its first candidate.
bool VantorUtilities::IsInCameraBounds(const Camera* camera, Vec2 position) {
  if (!camera) return false;
  Vec2 vp = camera->WorldToViewportPoint(position);
  return vp.x > 0 && vp.x < 1 && vp.y > 0 && vp.y < 1;
}

void EnemyGenerator::OnCreate() {
  // A registration from an earlier play scene reads as none.
  if (!instance) instance = this;
}

Vec2 EnemyGenerator::ReturnRandomCoords() const { return VantorUtilities::ReturnRandomCoords(xCoords, yCoords); }

void EnemyGenerator::OnStart() {
  if (AdsManager::deviceCaliber != DeviceCaliber::highDevice) {
    // On lesser devices refills and ranking run half as often, with half as many bots, rounded
    // down.
    foodCheckCounter *= 2;
    rankUpdateCounter *= 2;
    noOfEnemiesIO /= 2;
  }
  GenerationForIO();
}

void EnemyGenerator::GenerationForIO() {
  noOfEnemies = 0;
  disabledFood1.clear();
  StartRoutine(GenerateFood());
}

Routine EnemyGenerator::GenerateFood() {
  xValue = xCoords.x;
  yValue = yCoords.x;
  yIncrement *= 2;
  if (AdsManager::deviceCaliber != DeviceCaliber::highDevice) xIncrement *= 2;
  co_await Wait::GameSeconds(0.01);
  // Both loops below end only because x and y keep growing, so a spacing of zero or less must be
  // refused here.
  if (!coins || !gems || xIncrement <= 0 || yIncrement <= 0) {
    Log::Error("EnemyGenerator: the food field needs the coins and gems templates and positive spacings "
               "(xIncrement, yIncrement); no food is laid");
  } else {
    Engine& engine = Engine::Get();
    Random& random = Random::Shared();
    // The loop tests the height of the last piece laid, so the row that reaches yCoords.y is still
    // laid. With a range of 0 to 10 and a spacing of 2, rows start at 2 and the fifth, at 10, is
    // the last.
    for (int r = 1; yValue < yCoords.y; ++r) {
      xValue = xCoords.x;
      int c = 0;
      if (xCoords.x < xCoords.y) {
        do {
          xValue += random.Range(0.5f * xIncrement, 1.5f * xIncrement);
          float y = yCoords.x + float(r) * yIncrement;
          if (c % 2 == 1) y += 0.5f * yIncrement;
          yValue = y;
          // The range includes both ends, so 990 to 999 are 10 values in 1000: one piece in a
          // hundred is a gem.
          const Template* t = random.RangeInt(0, 999) >= 990 ? gems : coins;
          // Food becomes a child of the generator, which is how DestroyFood finds it.
          engine.Instantiate(*t, {xValue, y}, 0, &transform());
          ++c;
        } while (xValue < xCoords.y);
      } else {
        Log::Error("EnemyGenerator: the arena has no width (xCoords); no food is laid");
        // With no piece laid, yValue would never rise, so without the break the outer loop would
        // not end.
        break;
      }
    }
  }
  // Runs even when no food could be laid, so the bots still appear.
  StartRoutine(GenerateEnemiesForIO());
}

Routine EnemyGenerator::GenerateEnemiesForIO() {
  Engine& engine = Engine::Get();
  Random& random = Random::Shared();
  if (enemies.empty() || flags.empty()) {
    Log::Error("EnemyGenerator: the scene settings 'enemies' and 'flags' must not be empty; no bots spawn");
    co_return;
  }
  auto draw = [](int lo, int hi) { return Random::Shared().RangeInt(lo, hi); };
  for (int i = 0; i < noOfEnemiesIO; ++i) {
    ++noOfEnemies;
    const Template* t = enemies[size_t(random.RangeInt(0, int(enemies.size()) - 1))];
    GameObject* bot = engine.Instantiate(*t, ReturnRandomCoords(), 0);
    if (Stats* s = bot->GetComponent<Stats>()) {
      s->playerName = NameGenerator::RandomName(random.RangeInt(1, 4), draw);
      s->flagSprite = flags[size_t(random.RangeInt(0, int(flags.size()) - 1))];
      Register(*s);
    } else {
      Log::Error("EnemyGenerator: bot template \"{}\" has no Stats on its root", t->name);
    }
    co_await Wait::GameSeconds(0.1);
  }
  // The player goes in after the bots, so it is last in registration order and gets its
  // matchmaking row by that place.
  if (PlayerStat* player = GameManager::playerStats.Get()) Register(*player);
  // The fill loop below indexes characters and flags by name row, so both lists must be at least
  // as long as the names. Fewer rows than fish is fine: the remaining fish get no row.
  if (matchMakingNames.size() > characters.size()) {
    Log::Error("EnemyGenerator: the matchmaking screen has {} name rows (matchMakingNames) for {} fish; "
               "the match runs without food refills, ranking or bonuses",
               matchMakingNames.size(), characters.size());
    co_return;
  }
  if (matchMakingFlags.size() < matchMakingNames.size()) {
    Log::Error("EnemyGenerator: the matchmaking screen has {} flag images (matchMakingFlags) for {} name rows; "
               "the match runs without food refills, ranking or bonuses",
               matchMakingFlags.size(), matchMakingNames.size());
    co_return;
  }
  for (size_t j = 0; j < matchMakingNames.size(); ++j) {
    Stats* s = characters[j].Get();
    if (!s) continue;
    if (Text* name = matchMakingNames[j].Get()) name->text = s->playerName;
    if (UiImage* flag = matchMakingFlags[j].Get()) flag->sprite = s->flagSprite;
  }
  doWork = true;
  if (AdsManager::deviceCaliber == DeviceCaliber::highDevice) StartRoutine(GenerateBonusesForIO());
}

Routine EnemyGenerator::GenerateBonusesForIO() {
  if (bonuses.empty()) {
    Log::Error("EnemyGenerator: the scene setting 'bonuses' is empty; no bonus pickups");
    co_return;
  }
  Random& random = Random::Shared();
  for (int i = 0; i < bonusNums; ++i) {
    const Template* t = bonuses[size_t(random.RangeInt(0, int(bonuses.size()) - 1))];
    Engine::Get().Instantiate(*t, ReturnRandomCoords(), 0);
    co_await Wait::GameSeconds(0.1);
  }
}

// Both lists must gain an entry in the same call, because SortRanks pairs them by index.
void EnemyGenerator::Register(Stats& stats) {
  characters.push_back(&stats);
  rankingList.push_back(std::make_unique<SortableRank>(stats));
}

GameObject* EnemyGenerator::SpawnBoss(const Template& boss) {
  GameObject* obj = Engine::Get().Instantiate(boss, ReturnRandomCoords(), 0);
  if (Stats* stats = obj->GetComponent<Stats>()) {
    stats->playerName = "Boss";
    Register(*stats);
  } else {
    Log::Error("SpawnBoss: the boss template {} has no Stats on its root; it is not ranked", obj->name);
  }
  return obj;
}

// Once the queue is full, further objects are dropped, so EnableFood will not bring those back.
void EnemyGenerator::AddToList(GameObject* obj) {
  if (!obj || disabledFood1.size() >= kQueueCap) return;
  disabledFood1.push_back(obj);
}

// Brings back at most one piece per call, oldest first. Entries whose object has since been
// destroyed are discarded on the way, so they do not use up a refill.
void EnemyGenerator::EnableFood() {
  while (!disabledFood1.empty()) {
    Ref<GameObject> next = disabledFood1.front();
    disabledFood1.pop_front();
    if (GameObject* o = next.Get()) {
      o->SetActive(true);
      return;
    }
  }
}

void EnemyGenerator::DestroyFood() {
  // Works on a copy, because destroying a child changes the list being walked.
  std::vector<Transform*> kids = transform().children();
  for (Transform* k : kids) Engine::Get().DestroyImmediate(k->gameObject());
}

void EnemyGenerator::OnUpdate() {
  if (!doWork) return;
  const float dt = Time::deltaTime();
  foodCounter -= dt;
  if (foodCounter < 0) {
    foodCounter = foodCheckCounter;
    EnableFood();
  }
  rankCounter -= dt;
  if (rankCounter < 0) {
    rankCounter = rankUpdateCounter;
    SortRanks();
  }
}

void EnemyGenerator::SpawnOffScreen(Transform& fish) {
  if (!gameObject()->activeInHierarchy()) return;
  StartRoutine(SpawnOffScreenDelay(fish.gameObject()));
}

// The weak reference lets the fish be destroyed while the routine waits. Each failed candidate
// costs a frame, so a view that covers the whole arena delays the return instead of hanging the
// game.
Routine EnemyGenerator::SpawnOffScreenDelay(Ref<GameObject> fish) {
  Vec2 candidate = VantorUtilities::ReturnRandomCoords(xCoords, yCoords);
  while (VantorUtilities::IsInCameraBounds(mainCam.Get(), candidate)) {
    candidate = VantorUtilities::ReturnRandomCoords(xCoords, yCoords);
    co_await Wait::NextFrame{};
  }
  if (GameObject* f = fish.Get()) {
    // The fish is moved before it is activated, so it never shows at its old place.
    f->transform().SetPosition(candidate);
    f->SetActive(true);
  }
}

void EnemyGenerator::SortRanks() {
  // Re-point the entries in registration order, then sort highest level first.
  for (size_t i = 0; i < characters.size() && i < rankingList.size(); ++i)
    if (Stats* s = characters[i].Get()) rankingList[i]->Point(*s);
  sorted_.clear();
  for (auto& e : rankingList) sorted_.push_back(e.get());
  // A merge sort of our own: CompareTo calls a NaN level equal to everything, which is no strict
  // ordering, and the library sorts may run off the range on such a comparison. A merge never
  // leaves its ranges whatever the comparison says, and it is stable.
  scratch_.resize(sorted_.size());
  // Merges runs of 1, 2, 4 and so on until one run covers the list. With five entries, the last
  // pass has width 4 and merges entries 0 to 3 with entry 4; the min calls cut the short run at
  // the end.
  for (size_t width = 1; width < sorted_.size(); width *= 2) {
    for (size_t lo = 0; lo < sorted_.size(); lo += 2 * width) {
      size_t mid = std::min(lo + width, sorted_.size()), hi = std::min(lo + 2 * width, sorted_.size());
      size_t a = lo, b = mid, w = lo;
      while (a < mid && b < hi) scratch_[w++] = sorted_[b]->CompareTo(*sorted_[a]) < 0 ? sorted_[b++] : sorted_[a++];
      while (a < mid) scratch_[w++] = sorted_[a++];
      while (b < hi) scratch_[w++] = sorted_[b++];
    }
    // Each pass writes every slot of the scratch list, so after the swap sorted_ holds the full
    // result and the old order can be overwritten.
    sorted_.swap(scratch_);
  }
  bool hasPlayer = false;
  for (SortableRank* e : sorted_) hasPlayer |= e->record().isPlayer;
  // The crown shows only while the player is ranked first, and an empty ranking hides it.
  bool leads = !sorted_.empty() && sorted_.front()->record().isPlayer;
  if (PlayerController* pc = GameManager::playerController.Get())
    if (pc->crownImg) pc->crownImg->SetActive(leads);
  if (LeaderBoard* board = leaderBoardScript.Get()) board->UpdateList(sorted_, hasPlayer);
}

}  // namespace rb
