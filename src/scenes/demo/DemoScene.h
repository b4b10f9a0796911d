#pragma once
// The drawing showcase: one scene of deep water, fish, pickups, a boss and a title.
#include <vector>

#include "platform/core/Scene.h"

namespace rb {

/// A build list holding only the showcase scene.
std::vector<SceneDef> DemoScenes();

}  // namespace rb
