#include "platform/core/HeadlessHost.h"

namespace rb {

HeadlessHost::HeadlessHost() : engine_(std::make_unique<Engine>()) {}
HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::Run(double seconds, int fps) {
  // Whole frames in integer ticks, so 90 s at 60 fps is exactly 5,400 frames.
  int frames = int(seconds * fps + 0.5);
  for (int i = 0; i < frames; ++i) engine_->Frame(1.0 / fps);
}

}  // namespace rb
