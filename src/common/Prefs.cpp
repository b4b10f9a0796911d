/*
 * Hands back the engine's store when an engine with one is current, and otherwise one in-memory
 * store that all such calls in the run share.
 */
#include "common/Prefs.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"

namespace rb {

KeyValueStore& Prefs() {
  if (Engine* e = Engine::Current())
    if (KeyValueStore* s = e->store()) return *s;
  static MemoryStore fallback;
  static bool warned = false;
  if (!warned) {
    warned = true;
    Log::Error("no persistent store is set on the engine; values live in memory for this run only");
  }
  return fallback;
}

}  // namespace rb
