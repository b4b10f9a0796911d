#pragma once
// The panels around the arena: the main menu (crowns the player fish), name entry, the
// matchmaking screen that reveals the opponents, the stored leaderboard and the loading overlay.
#include <vector>

#include "platform/core/Engine.h"

namespace rb {

class InputField;
class Text;

class MainMenuPanel : public Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine ShowCrown();
};

class NamePanel : public Behaviour {
 public:
  Ref<InputField> nameField;
  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;
  void ConfirmName();
};

class MatchMaking : public Behaviour {
 public:
  Vec2 timeRange{0.3f, 0.7f};
  /// Opponent slots: child 0 shows while searching, children 1 and 2 once found.
  std::vector<Ref<GameObject>> players;
  void OnStart() override;

 private:
  Routine Reveal();
};

class GlobalLeaderBoard : public Behaviour {
 public:
  std::vector<Ref<Text>> globalRankList;
  std::vector<Ref<Text>> globalRankValueList;
  void OnStart() override;
  /// The score of stored row `n` (1..10) when the board is generated.
  static int RowScore(int n);
};

/// The loading overlay: hides itself a moment after it is shown.
class LoadingGameplay : public Behaviour {
 public:
  float showSeconds = 0.6f;  ///< real seconds
  void OnEnable() override;
  void DeActivate();

 private:
  Routine HideLater();
};

}  // namespace rb
