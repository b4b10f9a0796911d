#pragma once
// The host that tests and benchmarks drive: a manual clock, scripted input, no window.
#include <memory>

#include "platform/core/Engine.h"

namespace rb {

class HeadlessHost {
 public:
  HeadlessHost();
  ~HeadlessHost();

  Engine& engine() { return *engine_; }
  Input& input() { return engine_->input(); }

  /// Runs one frame of `dt` seconds.
  void Step(double dt = 1.0 / 60.0) { engine_->Frame(dt); }
  /// Runs frames of 1/`fps` seconds until `seconds` of real time have passed.
  void Run(double seconds, int fps = 60);
  /// Runs frames until `condition` holds or `maxSeconds` pass; returns whether it held.
  template <class F>
  bool RunUntil(F condition, double maxSeconds, int fps = 60) {
    int frames = int(maxSeconds * fps + 0.5);
    for (int i = 0; i < frames; ++i) {
      if (condition()) return true;
      Step(1.0 / fps);
    }
    return condition();
  }

 private:
  std::unique_ptr<Engine> engine_;
};

}  // namespace rb
