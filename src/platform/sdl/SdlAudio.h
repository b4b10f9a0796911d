#pragma once
// The SDL2_mixer audio backend. No SDL type appears here: the host sees only AudioBackend.
#include <memory>

#include "platform/audio/AudioBackend.h"

namespace rb {

/// Opens the sound device at the clips' format (44100 Hz, stereo, signed 16-bit) with
/// `AudioBackend::kVoices` mixer channels, and returns a mixer over it. With no usable device
/// (no sound card, unknown SDL_AUDIODRIVER, a device that would need a different format) it logs
/// one normal line and returns a silent backend instead: the game runs without sound.
/// Call once at start-up on the main thread; the caller owns the result and installs it with
/// SetAudioBackend.
std::unique_ptr<AudioBackend> CreateSdlAudioBackend();

/// Stops every voice, closes the mixer and the SDL audio subsystem. Call at exit after
/// uninstalling the backend; a mixer still alive afterwards plays nothing. Safe to call when
/// the device never opened, and more than once.
void ShutdownSdlAudio();

}  // namespace rb
