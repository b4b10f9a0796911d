#pragma once
// The game's build list: boot, splash and the play scene "GamePlay", in that order.
#include <vector>

#include "platform/core/Scene.h"

namespace rb {

class Engine;

std::vector<SceneDef> GameBuildList();

/// Wires the game into an engine: the build list, the service pumps at the start of every
/// frame (ad events on the main thread, the desktop ad video) and focus around videos.
void InstallGame(Engine& engine);

namespace scenes {
void BuildBoot(Engine& engine);
void BuildSplash(Engine& engine);
void BuildGamePlay(Engine& engine);
}  // namespace scenes

}  // namespace rb
