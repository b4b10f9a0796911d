#pragma once
// The game's generated art and sounds, built once per run and shared by every scene.
#include <memory>
#include <string>

#include "platform/render/Image.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/render/SpriteLibrary.h"

namespace rb::Assets {

/// Every sprite of the game (built on first use).
SpriteLibrary& Sprites();
/// The sprite under `name`, or none with an error line.
std::shared_ptr<Sprite> Sprite(const std::string& name);

/// Every sound of the game (synthesized on first use).
AudioLibrary& Sounds();
/// The clip under `name`, or none with an error line.
AudioClip Clip(const std::string& name);

}  // namespace rb::Assets
