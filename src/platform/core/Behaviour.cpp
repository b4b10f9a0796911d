/*
 * Forwards routines and delayed calls to the engine's scheduler, with the behaviour's handle as
 * the owner. Adding work sets scheduled_, which Engine reads on hiding or destroying to decide
 * whether the scheduler must drop anything for this owner. Every call needs a current Engine,
 * since they go through Engine::Get.
 */
#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace rb {

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (!isActiveAndEnabled()) {
    // Same rule as hiding: a routine of a hidden object would be stopped at once.
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
      Log::Error("StartRoutine on {}: the object is hidden, so the routine does not run; show it first",
                 gameObject() ? gameObject()->name : std::string("?"));
      return {};
    }
  }
  // A disabled behaviour on a visible object also gets here. The flag is set before Start because
  // the routine runs at once up to its first wait, and may hide or destroy its owner there.
  scheduled_ = true;
  return {Engine::Get().scheduler().Start(GetHandle(), std::move(routine))};
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  // A refused StartRoutine returns id 0, which is ignored here.
  if (handle) Engine::Get().scheduler().Stop(handle.id);
}

void Behaviour::StopAllRoutines() { Engine::Get().scheduler().StopOwner(GetHandle()); }

int Behaviour::RunningRoutines() const { return Engine::Get().scheduler().CountOwner(GetHandle()); }

void Behaviour::Invoke(std::string name, float delaySeconds, std::function<void()> fn) {
  scheduled_ = true;
  Engine& e = Engine::Get();
  e.scheduler().Invoke(GetHandle(), std::move(name), e.clock().gameTicks + SecondsToTicks(delaySeconds), 0,
                       std::move(fn));
}

void Behaviour::InvokeRepeating(std::string name, float delaySeconds, float repeatSeconds, std::function<void()> fn) {
  scheduled_ = true;
  Engine& e = Engine::Get();
  // At least one tick, because Invoke passes 0 for a call that does not repeat.
  int64_t repeat = std::max<int64_t>(1, SecondsToTicks(repeatSeconds));
  e.scheduler().Invoke(GetHandle(), std::move(name), e.clock().gameTicks + SecondsToTicks(delaySeconds), repeat,
                       std::move(fn));
}

void Behaviour::CancelInvoke(std::string_view name) { Engine::Get().scheduler().CancelInvoke(GetHandle(), name); }
void Behaviour::CancelInvoke() { Engine::Get().scheduler().CancelInvoke(GetHandle(), {}); }
bool Behaviour::IsInvoking(std::string_view name) const {
  return Engine::Get().scheduler().IsInvoking(GetHandle(), name);
}

}  // namespace rb
