/*
 * Keeps a table of started coroutines and a list of named delayed calls, and moves both on frame
 * by frame. An awaitable records in the entry what its coroutine waits for; RunDue, after
 * BeginFrame has set the clocks, resumes those whose wait is over and then runs the due calls.
 * Resume is where control enters a coroutine; when it comes back, the entry is finished, erased if
 * stopped meanwhile, or left waiting. Coroutines and calls may change the tables while they run,
 * so ids are looked up again afterwards.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace rb {

Scheduler::~Scheduler() {
  for (auto& [id, e] : entries_)
    if (e.handle) e.handle.destroy();
}

uint64_t Scheduler::Start(Handle owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  uint64_t id = nextId_++;
  Entry e;
  e.id = id;
  e.owner = owner;
  e.handle = h;
  // The id goes into the promise, and the entry into the tables, before the first resume: an
  // awaitable reached in that step finds its entry through entryId.
  h.promise().entryId = id;
  entries_.emplace(id, std::move(e));
  order_.push_back(id);
  byOwner_[owner.Packed()].push_back(id);
  Resume(id);
  return entries_.count(id) ? id : 0;
}

void Scheduler::Resume(uint64_t id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Routine::Handle h = it->second.handle;
  it->second.running = true;
  it->second.wait = WaitKind::None;
  uint64_t previous = std::exchange(current_, id);
  h.resume();  // may start, stop or finish other routines: look the entry up again after
  current_ = previous;
  it = entries_.find(id);
  if (it == entries_.end()) return;
  it->second.running = false;
  // Stop on a running coroutine only set this flag; back here it is suspended, so its frame can be
  // destroyed.
  if (it->second.cancelled) {
    Erase(id);
  } else if (h.done()) {
    // A waiting parent may resume inside this call, so it still sees the resumedWaitDue_ of the
    // wait that ended its child.
    Finish(id);
  }
}

void Scheduler::Finish(uint64_t id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  uint64_t parent = it->second.parent;
  Erase(id);
  auto p = entries_.find(parent);
  if (parent && p != entries_.end() && p->second.wait == WaitKind::Child) {
    p->second.child = 0;
    // A parent that is still inside its own co_await (the child ended at once) goes on by
    // itself; any other parent is resumed here.
    if (!p->second.running) Resume(parent);
  }
}

void Scheduler::Erase(uint64_t id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Entry& e = it->second;
  // A coroutine that is executing must not be destroyed, so it is only marked here; the child it
  // waits on, if there is one, is passed to Stop now.
  if (e.running) {
    e.cancelled = true;  // ended when control comes back to Resume
    if (e.child) Stop(e.child);
    return;
  }
  uint64_t child = e.child;
  Routine::Handle h = e.handle;
  auto ownerIt = byOwner_.find(e.owner.Packed());
  if (ownerIt != byOwner_.end()) {
    auto& v = ownerIt->second;
    v.erase(std::remove(v.begin(), v.end(), id), v.end());
    if (v.empty()) byOwner_.erase(ownerIt);
  }
  // The entry leaves the table before the frame is destroyed, so destructors of the coroutine's
  // locals that call back here no longer find it. Child and handle were copied above for this
  // reason.
  entries_.erase(it);
  if (child) Stop(child);
  if (h) h.destroy();
}

void Scheduler::Stop(uint64_t id) { Erase(id); }

void Scheduler::StopOwner(Handle owner) {
  auto it = byOwner_.find(owner.Packed());
  if (it == byOwner_.end()) return;
  std::vector<uint64_t> ids = it->second;
  for (uint64_t id : ids) Erase(id);
}

int Scheduler::CountOwner(Handle owner) const {
  auto it = byOwner_.find(owner.Packed());
  if (it == byOwner_.end()) return 0;
  int n = 0;
  for (uint64_t id : it->second) {
    auto e = entries_.find(id);
    if (e != entries_.end() && !e->second.cancelled) ++n;
  }
  return n;
}

void Scheduler::WaitTicks(uint64_t id, WaitKind kind, int64_t due) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  it->second.wait = kind;
  it->second.due = due;
  it->second.onSchedule = false;
  // RunDue passes over entries queued in the current frame: a wait of 0 s begun in frame 7 ends in
  // frame 8 at the earliest.
  it->second.queuedFrame = frame_;
}

void Scheduler::WaitOnSchedule(uint64_t id, int64_t gameDue) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  WaitTicks(id, WaitKind::GameTime, gameDue);
  it->second.onSchedule = true;
  if (std::find(onSchedule_.begin(), onSchedule_.end(), id) == onSchedule_.end()) onSchedule_.push_back(id);
}

std::optional<int64_t> Scheduler::NextScheduledDue() {
  std::optional<int64_t> next;
  std::erase_if(onSchedule_, [&](uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return true;
    const Entry& e = it->second;
    if (e.wait != WaitKind::GameTime || !e.onSchedule || e.cancelled) return true;  // waiting again re-adds it
    if (!next || e.due < *next) next = e.due;
    return false;
  });
  return next;
}

void Scheduler::WaitFrame(uint64_t id) { WaitTicks(id, WaitKind::NextFrame, 0); }

void Scheduler::WaitCondition(uint64_t id, std::function<bool()> condition) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  it->second.wait = WaitKind::Condition;
  it->second.condition = std::move(condition);
  it->second.queuedFrame = frame_;
}

bool Scheduler::WaitChild(uint64_t parentId, Routine child) {
  auto pit = entries_.find(parentId);
  Routine::Handle h = child.Release();
  if (pit == entries_.end() || !h) {
    if (h) h.destroy();
    return false;
  }
  uint64_t id = nextId_++;
  Entry e;
  e.id = id;
  e.owner = pit->second.owner;
  e.handle = h;
  e.parent = parentId;
  h.promise().entryId = id;
  // The link is set before the child runs, so that Finish can clear it if the child ends in this
  // first step. The parent is still marked running then, so Finish does not resume it, and a child
  // of 0 below tells the two cases apart.
  pit->second.wait = WaitKind::Child;
  pit->second.child = id;
  Handle owner = e.owner;
  entries_.emplace(id, std::move(e));
  order_.push_back(id);
  byOwner_[owner.Packed()].push_back(id);
  Resume(id);
  pit = entries_.find(parentId);
  if (pit == entries_.end()) return true;  // stopped meanwhile: it stays suspended until erased
  if (pit->second.child == 0) {
    pit->second.wait = WaitKind::None;
    return false;  // the child ended at once: go on without suspending
  }
  return true;
}

void Scheduler::BeginFrame(uint64_t frame, int64_t gameTicks, int64_t realTicks) {
  frame_ = frame;
  gameTicks_ = gameTicks;
  realTicks_ = realTicks;
}

void Scheduler::RunDue() {
  const int64_t gameTicks = gameTicks_, realTicks = realTicks_;
  const uint64_t frame = frame_;
  // A copy to walk, because resumed routines may append to order_; what they start is left to a
  // later frame.
  std::vector<uint64_t> snapshot = order_;
  for (uint64_t id : snapshot) {
    auto it = entries_.find(id);
    if (it == entries_.end()) continue;
    Entry& e = it->second;
    if (e.running || e.cancelled || e.queuedFrame >= frame) continue;
    bool due = false;
    switch (e.wait) {
      case WaitKind::GameTime: due = gameTicks >= e.due; break;
      case WaitKind::RealTime: due = realTicks >= e.due; break;
      case WaitKind::NextFrame: due = true; break;
      case WaitKind::Condition: {
        auto condition = e.condition;  // the entry may move while the condition runs
        due = condition && condition();
        break;
      }
      default: break;
    }
    if (due) {
      // Routines it starts meanwhile inherit the moment: they were due then too.
      const std::optional<int64_t> previous =
          std::exchange(resumedWaitDue_, e.wait == WaitKind::GameTime ? std::optional(e.due) : std::nullopt);
      Resume(id);
      // Put back so that a schedule begun outside a resumed routine, for instance by a delayed
      // call below, counts from now.
      resumedWaitDue_ = previous;
    }
  }
  order_.erase(std::remove_if(order_.begin(), order_.end(), [&](uint64_t id) { return !entries_.count(id); }),
               order_.end());

  // Delayed calls, earliest first.
  std::vector<std::pair<int64_t, uint64_t>> due;
  for (auto& c : calls_)
    if (c.due <= gameTicks && c.queuedFrame < frame) due.push_back({c.due, c.id});
  // Pairs sort by due time, then by id, so calls due at the same moment run in the order they were
  // queued.
  std::sort(due.begin(), due.end());
  for (const auto& entry : due) {
    const uint64_t id = entry.second;  // a plain local: clang 14 cannot capture bindings
    auto it = std::find_if(calls_.begin(), calls_.end(), [id](const DelayedCall& c) { return c.id == id; });
    if (it == calls_.end()) continue;
    if (!HandleTable::Global().Resolve(it->owner)) {
      DropCall(it);
      continue;
    }
    std::function<void()> fn = it->fn;
    if (it->repeat > 0) {
      // Counted from the due time, not from now, so the rhythm holds. With a repeat of 100,000
      // ticks, a call due at 1,000,000 but run at 1,250,000 is next due at 1,100,000: it runs once
      // per frame until it has caught up.
      it->due += it->repeat;
    } else {
      DropCall(it);
    }
    // Runs last, once the entry is rescheduled or gone: the function can cancel its own repeat, or
    // queue itself again under the same name.
    fn();
  }
}

void Scheduler::DropCall(std::vector<DelayedCall>::iterator it) {
  // The calls' order means nothing (due ones run sorted by time, then id): the last one fills
  // the gap instead of every later one moving up.
  if (it != calls_.end() - 1) *it = std::move(calls_.back());
  calls_.pop_back();
}

void Scheduler::Invoke(Handle owner, std::string name, int64_t due, int64_t repeat, std::function<void()> fn) {
  calls_.push_back({nextId_++, owner, std::move(name), due, repeat, frame_, std::move(fn)});
}

void Scheduler::CancelInvoke(Handle owner, std::string_view name) {
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [&](const DelayedCall& c) { return c.owner == owner && (name.empty() || c.name == name); }),
               calls_.end());
}

bool Scheduler::IsInvoking(Handle owner, std::string_view name) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const DelayedCall& c) { return c.owner == owner && (name.empty() || c.name == name); });
}

void Scheduler::DropOwner(Handle owner) {
  StopOwner(owner);
  CancelInvoke(owner, {});
}

// --- awaitables ---

void Routine::promise_type::unhandled_exception() {
  // Rethrows the active exception to learn its type. The handlers end it here, so the coroutine
  // goes to its final suspend and Resume finishes it; a waiting parent goes on as after a normal
  // end.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("a timed routine ended with an exception: {}", e.what());
  } catch (...) {
    Log::Error("a timed routine ended with an unknown exception");
  }
}

bool Routine::await_suspend(Handle parent) {
  return Engine::Get().scheduler().WaitChild(parent.promise().entryId, Routine(Release()));
}

namespace Wait {
void GameSeconds::await_suspend(Routine::Handle h) const {
  Scheduler& s = Engine::Get().scheduler();
  s.WaitTicks(h.promise().entryId, WaitKind::GameTime, Engine::Get().clock().gameTicks + SecondsToTicks(seconds));
}
void GameSecondsOnSchedule::await_suspend(Routine::Handle h) const {
  Scheduler& s = Engine::Get().scheduler();
  // A 0.1 s wait due at 100,000 ticks may end in a frame at 112,000. A 0.5 s wait started then is
  // due at 600,000, not 612,000.
  const int64_t from = s.resumedWaitDue().value_or(Engine::Get().clock().gameTicks);
  s.WaitOnSchedule(h.promise().entryId, from + SecondsToTicks(seconds));
}
void RealSeconds::await_suspend(Routine::Handle h) const {
  Scheduler& s = Engine::Get().scheduler();
  s.WaitTicks(h.promise().entryId, WaitKind::RealTime, Engine::Get().clock().realTicks + SecondsToTicks(seconds));
}
void NextFrame::await_suspend(Routine::Handle h) const { Engine::Get().scheduler().WaitFrame(h.promise().entryId); }
void Until::await_suspend(Routine::Handle h) { Engine::Get().scheduler().WaitCondition(h.promise().entryId, condition); }
}  // namespace Wait

}  // namespace rb
