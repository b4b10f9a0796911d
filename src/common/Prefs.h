#pragma once
// The persistent store as the game's behaviours reach it.
#include "platform/store/KeyValueStore.h"

namespace rb {

/// The engine's store; a memory store (with one error line) when the host set none, so a
/// misconfigured run loses its saves but never crashes.
KeyValueStore& Prefs();

}  // namespace rb
