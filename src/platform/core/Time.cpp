/*
 * Reads the current engine's clock for game code, turning ticks into seconds, and sets the time
 * scale.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace rb {

float Time::deltaTime() {
  const Clock& c = Engine::Get().clock();
  // Inside a physics step the delta is 20,000 ticks, 0.02 s, whatever the frame's length.
  if (c.inPhysicsStep) return fixedDeltaTime();
  return float(TicksToSeconds(c.frameGameDelta));
}
float Time::unscaledDeltaTime() { return float(TicksToSeconds(Engine::Get().clock().frameRealDelta)); }
double Time::time() { return TicksToSeconds(Engine::Get().clock().gameTicks); }
double Time::realtimeSinceStartup() { return TicksToSeconds(Engine::Get().clock().realTicks); }
float Time::timeScale() { return Engine::Get().clock().timeScale; }
// A negative scale is stored as 0.
void Time::SetTimeScale(float scale) { Engine::Get().clock().timeScale = scale < 0 ? 0 : scale; }
uint64_t Time::frameCount() { return Engine::Get().clock().frameCount; }

}  // namespace rb
