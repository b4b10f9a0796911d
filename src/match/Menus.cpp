/*
 * Runs the screens around a match, each reacting as its panel is shown, started or hidden.
 * Preferences hold what must last: the name panel stores a name there and, as it closes, copies it
 * to the labels and the player fish; the leaderboard is generated there once and afterwards only
 * read. Matchmaking reveals its opponents one by one, then starts the match through GameManager.
 */
#include "match/Menus.h"

#include <string>

#include "common/Keys.h"
#include "common/Prefs.h"
#include "fish/PlayerController.h"
#include "fish/PlayerStat.h"
#include "match/GameManager.h"
#include "platform/services/NameGenerator.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace rb {

// ---------------------------------------------------------------- main menu

void MainMenuPanel::OnEnable() { StartRoutine(ShowCrown()); }

Routine MainMenuPanel::ShowCrown() {
  co_await Wait::GameSeconds(0.1);
  // Looked up after the wait, so a player fish registered during that tenth of a second still gets
  // its crown.
  if (PlayerController* pc = GameManager::playerController.Get())
    if (pc->crownImg) pc->crownImg->SetActive(true);
}

void MainMenuPanel::OnDisable() {
  if (PlayerController* pc = GameManager::playerController.Get())
    if (pc->crownImg) pc->crownImg->SetActive(false);
}

// ---------------------------------------------------------------- name entry

void NamePanel::OnEnable() {
  // The field opens on the current name, selected: OK alone keeps it, typing replaces it.
  if (InputField* f = nameField.Get()) {
    f->characterLimit = 10;
    f->SetTextWithoutNotify(Prefs().GetString(Keys::Name));
  }
}

void NamePanel::OnStart() {
  InputField* f = nameField.Get();
  if (!f) return;
  f->characterLimit = 10;
  // Enter in the field confirms, as the OK button does.
  f->onSubmit.AddListener([self = Ref<NamePanel>(this)](const std::string&) {
    if (NamePanel* p = self.Get(); p && p->isActiveAndEnabled()) p->ConfirmName();
  });
}

void NamePanel::ConfirmName() {
  // Stored before the panel hides, because hiding runs OnDisable, which reads the name back and
  // hands it on.
  Prefs().SetString(Keys::Name, nameField ? nameField->text() : std::string());
  gameObject()->SetActive(false);
}

// Runs however the panel closes, so leaving without OK still yields a name: with none stored, one
// such as Player_57 is made up and kept.
void NamePanel::OnDisable() {
  KeyValueStore& prefs = Prefs();
  if (!prefs.HasKey(Keys::Name)) prefs.SetString(Keys::Name, "Player_" + std::to_string(Random::Shared().RangeInt(0, 998)));
  std::string name = prefs.GetString(Keys::Name);
  if (GameManager* gm = GameManager::instance.Get()) {
    if (gm->nameTextLandscape) gm->nameTextLandscape->text = name;
    if (gm->nameTextPortrait) gm->nameTextPortrait->text = name;
  }
  if (PlayerStat* p = GameManager::playerStats.Get()) p->playerName = name;
}

// ---------------------------------------------------------------- matchmaking

void MatchMaking::OnStart() { StartRoutine(Reveal()); }

Routine MatchMaking::Reveal() {
  Random& r = Random::Shared();
  while (true) {
    if (players.empty()) {
      if (GameManager* gm = GameManager::instance.Get()) gm->GameStart();
      gameObject()->SetActive(false);
      co_return;
    }
    // The last slot is never drawn while others remain: with 4 left, the index is at most 2. A
    // single slot needs its own case, as the range would end at -1.
    int i = players.size() > 1 ? r.RangeInt(0, int(players.size()) - 2) : 0;
    if (GameObject* slot = players[size_t(i)].Get()) {
      Transform& t = slot->transform();
      if (t.childCount() > 0) t.GetChild(0)->gameObject()->SetActive(false);
      if (t.childCount() > 1) t.GetChild(1)->gameObject()->SetActive(true);
      if (t.childCount() > 2) t.GetChild(2)->gameObject()->SetActive(true);
    }
    players.erase(players.begin() + i);
    co_await Wait::GameSeconds(r.Range(timeRange.x, timeRange.y));
  }
}

// ---------------------------------------------------------------- stored leaderboard

int GlobalLeaderBoard::RowScore(int n) {
  if (n <= 1) return 50000;
  // Row 2 draws from 47500 up and row 9 from 30000; row 10 starts at 25000, where the formula
  // would give 27500. The excluded top keeps them below row 1.
  int low = n == 10 ? 25000 : 50000 - (n - 1) * 2500;
  return Random::Shared().RangeIntExclusive(low, 50000);
}

void GlobalLeaderBoard::OnStart() {
  KeyValueStore& prefs = Prefs();
  if (prefs.GetInt(Keys::ListMade) == 0) {
    auto draw = [](int lo, int hi) { return Random::Shared().RangeInt(lo, hi); };
    for (int n = 1; n <= 10; ++n) {
      prefs.SetString(Keys::RankName(n), NameGenerator::RandomName(Random::Shared().RangeInt(1, 4), draw));
      prefs.SetInt(Keys::RankValue(n), RowScore(n));
    }
    // Set only after all ten rows are written; later starts then show the same board.
    prefs.SetInt(Keys::ListMade, 1);
  }
  for (size_t k = 0; k < globalRankList.size(); ++k) {
    if (Text* name = globalRankList[k].Get()) name->text = prefs.GetString(Keys::RankName(int(k) + 1));
    if (k < globalRankValueList.size())
      if (Text* value = globalRankValueList[k].Get()) value->text = std::to_string(prefs.GetInt(Keys::RankValue(int(k) + 1)));
  }
}

// ---------------------------------------------------------------- loading overlay

void LoadingGameplay::OnEnable() { StartRoutine(HideLater()); }

Routine LoadingGameplay::HideLater() {
  // Real seconds, so the overlay still goes away while the time scale is 0.
  co_await Wait::RealSeconds(showSeconds);
  DeActivate();
}

void LoadingGameplay::DeActivate() { gameObject()->SetActive(false); }

}  // namespace rb
