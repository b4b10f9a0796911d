#pragma once
// The game's generated art and sounds, built once per run and shared by every scene.
#include <memory>
#include <string>

#include "platform/render/Image.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/render/SpriteLibrary.h"

namespace rb::Assets {

/// Starts drawing every sprite on a worker thread (once; later calls do nothing), so the first
/// Sprites() takes them from there.
void StartArt();
/// Every sprite of the game (built on first use, or taken from StartArt's worker).
SpriteLibrary& Sprites();
/// The sprite under `name`, or none with an error line.
std::shared_ptr<Sprite> Sprite(const std::string& name);

/// Starts synthesizing every sound on a worker thread (once; later calls do nothing), so the
/// first Sounds() takes them from there instead of synthesizing on the calling thread.
void StartSounds();
/// Every sound of the game (synthesized on first use, or taken from StartSounds' worker).
AudioLibrary& Sounds();
/// The clip under `name`, or none with an error line.
AudioClip Clip(const std::string& name);

}  // namespace rb::Assets
