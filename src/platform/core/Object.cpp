#include "platform/core/Object.h"

namespace rb {

Handle HandleTable::Register(Object* object) {
  if (slots_.empty()) slots_.emplace_back();  // slot 0: the none handle
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = uint32_t(slots_.size());
    slots_.push_back({});
  }
  slots_[index].object = object;
  ++live_;
  return {index, slots_[index].generation};
}

void HandleTable::Release(Handle handle) {
  if (handle.index == 0 || handle.index >= slots_.size()) return;
  Slot& s = slots_[handle.index];
  if (s.generation != handle.generation) return;
  s.object = nullptr;
  // Generation 0 is never handed out, so a wrapped counter cannot match a none handle.
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(handle.index);
  --live_;
}

}  // namespace rb

