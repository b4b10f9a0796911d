#pragma once
// Base of everything the engine hands out references to (game objects and components), and the
// weak reference that reads as none once its target is destroyed.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <string>
#include <vector>

#include "platform/core/HeapPages.h"
#include "platform/core/Prefetch.h"

namespace rb {

/// Generation-checked id; 0 means none. Physics user data stores `Packed()`.
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const Handle&) const = default;
  uint64_t Packed() const { return (uint64_t(generation) << 32) | index; }
  static Handle FromPacked(uint64_t v) { return {uint32_t(v), uint32_t(v >> 32)}; }
};

class Object;

/// Every live Object has a slot; destroying it bumps the slot's generation so old handles fail.
class HandleTable {
 public:
  Handle Register(Object* object);
  void Release(Handle handle);
  Object* Resolve(Handle handle) const {
    if (handle.index == 0 || handle.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[handle.index];
    return s.generation == handle.generation ? s.object : nullptr;
  }
  /// Hints the slot `Resolve(handle)` will read (see Prefetch.h).
  [[gnu::always_inline]] void Prefetch(Handle handle) const {
    if (handle.index < slots_.size()) PrefetchLines(&slots_[handle.index]);
  }
  size_t LiveCount() const { return live_; }
  /// Every Ref::Get() goes through here: an inline read of a table made before any code runs
  /// (no call, no first-use guard).
  static HandleTable& Global();

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  // Slot 0 is the none handle; it is made with the first registration, so the table needs no
  // work at start-up.
  LargeTable<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

namespace detail {
// Constant-initialised, so it exists before any static object registers and outlives them all.
inline constinit HandleTable gHandleTable;
}  // namespace detail
inline HandleTable& HandleTable::Global() { return detail::gHandleTable; }

class Object {
 public:
  Object() : handle_(HandleTable::Global().Register(this)) {}
  virtual ~Object() { Unregister(); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Handle GetHandle() const { return handle_; }
  /// True once destroyed (at once or at the end of the frame): references to it read none.
  bool IsDead() const { return dead_; }

 protected:
  friend class Engine;
  void MarkDead() {
    dead_ = true;
    Unregister();
  }

 private:
  void Unregister() {
    if (handle_) HandleTable::Global().Release(handle_);
    handle_ = {};
  }
  Handle handle_;
  bool dead_ = false;
};

/// A weak reference. Resolving it after its target was destroyed gives none.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->GetHandle() : Handle{}) {}
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const { return static_cast<T*>(HandleTable::Global().Resolve(handle_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }
  Handle GetHandle() const { return handle_; }
  void Reset() { handle_ = {}; }
  /// Hints the memory a later Get() reads; changes nothing.
  [[gnu::always_inline]] void Prefetch() const { HandleTable::Global().Prefetch(handle_); }

 private:
  Handle handle_;
};

}  // namespace rb
