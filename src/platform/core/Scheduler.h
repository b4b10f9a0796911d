#pragma once
// Runs timed routines and delayed calls by name. Owned by the engine; resumed in the routine
// phase of the frame only (a routine also runs at once when started, up to its first wait).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace rb {

class Scheduler {
 public:
  ~Scheduler();

  /// Starts `routine` owned by `owner` (a behaviour's handle) and runs it to its first wait.
  /// Returns 0 when the routine ended at once or was empty.
  uint64_t Start(Handle owner, Routine routine);
  /// Stops one routine (and the child routine it waits on). Safe on ended ids and on the
  /// routine that is running right now (it is ended when it next waits).
  void Stop(uint64_t id);
  void StopOwner(Handle owner);
  int CountOwner(Handle owner) const;

  // Called by the awaitables.
  void WaitTicks(uint64_t id, WaitKind kind, int64_t due);
  void WaitOnSchedule(uint64_t id, int64_t gameDue);  // a game-time wait that keeps a schedule
  void WaitFrame(uint64_t id);
  void WaitCondition(uint64_t id, std::function<bool()> condition);
  bool WaitChild(uint64_t parentId, Routine child);  // false: the child ended at once

  /// Tells the scheduler the clocks of the frame that begins; waits started from here on count
  /// from these and never end before the next frame.
  void BeginFrame(uint64_t frame, int64_t gameTicks, int64_t realTicks);
  /// Resumes every routine whose wait is over, then every due delayed call.
  void RunDue();

  // Delayed calls by name (game time). Not stopped by hiding; dropped with their owner.
  void Invoke(Handle owner, std::string name, int64_t due, int64_t repeat, std::function<void()> fn);
  void CancelInvoke(Handle owner, std::string_view name);  // empty name: all of the owner's
  bool IsInvoking(Handle owner, std::string_view name) const;
  void DropOwner(Handle owner);  // routines and delayed calls: the owner is destroyed

  size_t LiveRoutines() const { return entries_.size(); }
  int64_t gameTicks() const { return gameTicks_; }
  int64_t realTicks() const { return realTicks_; }
  uint64_t frame() const { return frame_; }
  /// The earliest game time at which a wait on schedule (Wait::GameSecondsOnSchedule) ends;
  /// empty when none is pending. A host that sleeps between frames wakes for it, so the frame
  /// that ends the wait starts when it is due rather than up to a frame later.
  std::optional<int64_t> NextScheduledDue();
  /// When the game-time wait that resumed the running routine was due; empty when no routine
  /// runs for that reason (see Wait::GameSecondsOnSchedule).
  std::optional<int64_t> resumedWaitDue() const { return resumedWaitDue_; }
  /// The id of the routine running right now, 0 outside routines.
  uint64_t current() const { return current_; }

 private:
  struct Entry {
    uint64_t id = 0;
    Handle owner;
    Routine::Handle handle;
    WaitKind wait = WaitKind::None;
    int64_t due = 0;
    bool onSchedule = false;
    uint64_t queuedFrame = 0;
    std::function<bool()> condition;
    uint64_t parent = 0, child = 0;
    bool running = false, cancelled = false;
  };
  struct DelayedCall {
    uint64_t id;
    Handle owner;
    std::string name;
    int64_t due, repeat;
    uint64_t queuedFrame;
    std::function<void()> fn;
  };

  void Resume(uint64_t id);
  void Finish(uint64_t id);
  void Erase(uint64_t id);
  void DropCall(std::vector<DelayedCall>::iterator it);

  std::unordered_map<uint64_t, Entry> entries_;
  std::vector<uint64_t> order_;  // start order, for a deterministic walk
  std::unordered_map<uint64_t, std::vector<uint64_t>> byOwner_;
  std::vector<DelayedCall> calls_;
  std::vector<uint64_t> onSchedule_;  // routines that waited on schedule; stale ids are pruned
  uint64_t nextId_ = 1;
  uint64_t current_ = 0;
  int64_t gameTicks_ = 0, realTicks_ = 0;
  std::optional<int64_t> resumedWaitDue_;
  uint64_t frame_ = 0;
};

}  // namespace rb
