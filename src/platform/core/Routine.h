#pragma once
// Timed routines: C++20 coroutines that wait game seconds, real seconds, a frame, a condition
// or another routine. A Routine is a move-only task; the scheduler owns it once started and
// resumes it at one point of the frame. Write `co_await Wait::GameSeconds(1)`.
//
// Compiler notes (g++ 12): keep awaitables in named locals when they hold lambdas with
// captures, never `co_await (c ? f() : g())`, pass routine parameters by value.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace rb {

class Routine {
 public:
  struct promise_type {
    uint64_t entryId = 0;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  explicit operator bool() const { return bool(h_); }
  /// Hands the coroutine to its new owner (the scheduler).
  Handle Release() { return std::exchange(h_, {}); }

  // Awaiting a routine runs it as a child: the awaiting routine resumes when the child ends.
  bool await_ready() const noexcept { return !h_; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

enum class WaitKind : uint8_t { None, GameTime, RealTime, NextFrame, Condition, Child };

namespace Wait {

struct GameSeconds {
  explicit GameSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Game seconds counted from when the routine's own schedule says it is, rather than from the
/// frame it is running in: while a routine runs because a game-time wait of it ended, that is
/// the moment the wait was due (and routines it starts then inherit that moment); anywhere else
/// it is now, as for GameSeconds. A chain of these keeps to its schedule: the step after
/// 0.1 + 0.5 s runs in the first frame at or past 0.6 s, instead of losing the rest of a frame
/// at every wait. Each still ends no earlier than the next frame.
struct GameSecondsOnSchedule {
  explicit GameSecondsOnSchedule(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct RealSeconds {
  explicit RealSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Resumes in the first frame (checked once per frame in the routine phase) where `condition`
/// holds; if it already holds the routine goes on without waiting.
struct Until {
  explicit Until(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace Wait
}  // namespace rb
