#pragma once
// Turns the player's input into steering and a boost with a draining and refilling meter, and
// moves the player's fish forward every physics step.
#include <vector>

#include "fish/CharacterController.h"

namespace rb {

class Joystick;
class Slider;
class CanvasGroup;

/// One fish species the player can choose: its body template.
struct PlayerData {
  const Template* body = nullptr;
};

class PlayerController : public CharacterController {
 public:
  float moveX = 0, moveY = 0;
  Ref<Joystick> playerMovementL;
  Ref<Joystick> playerMovementP;
  std::vector<PlayerData> playerData;
  Ref<CanvasGroup> boostBtnGroup;
  int currentFish = -1;
  /// The species shown when the asked one does not exist and no body is shown yet.
  int defaultFish = 4;
  Ref<Slider> boostSlider;
  float boostReplenishSpeed = 4;
  /// The arena walls (left/right, bottom/top): a fish that reaches one turns away from it as
  /// from a mirror and keeps swimming. An empty range
  /// (x above y) leaves that axis open.
  Vec2 wallsX{1, -1}, wallsY{1, -1};

  /// Shows species `index`. An index outside the species list logs an error and keeps the body,
  /// or shows `defaultFish` (else the first species) when there is none yet.
  void ChangeFish(int index);
  using CharacterController::ChangeFish;
  void BoostSpeed();
  void NormalSpeed();
  /// Adds `fraction` of the meter's maximum, clamped.
  void AddToBoost(float fraction);
  void PlayerInputIO();
  void BoostReplenish();
  void Move();
  Vec2 KeepInside(Vec2 position) const;
  void Rotate();

  void OnStart() override;
  void OnEnable() override;
  void OnUpdate() override;
  void OnPhysicsStep() override;

 protected:
  bool BuildsBodyAtCreation() const override { return false; }
};

/// On the player's fish: looks up the player's stats when a bot's collider touches it.
class CloseMouth : public Behaviour {
 public:
  float value = 0.125f;
  void OnTriggerContact(Collider2D& other) override;
};

}  // namespace rb
