#pragma once
// The fish collection screens of the play scene: one for landscape, one for portrait.

namespace rb {
class GameManager;
class GameObject;
class Transform;
}  // namespace rb

namespace rb::scenes {

struct CollectionPanels {
  GameObject* landscape = nullptr;
  GameObject* portrait = nullptr;
};

/// Builds both collection panels under the screen canvas `root`, hidden. The match controller
/// shows and hides them (OpenFishMenu, Back); the caller wires them to it.
CollectionPanels BuildFishCollection(Transform& root, GameManager& gm);

}  // namespace rb::scenes
