#pragma once
// Keeps the enabled renderers and cameras, runs late layout work and the per-frame visibility
// check, and hands the draw list to the backend.
#include <functional>
#include <vector>

#include "platform/core/HeapPages.h"
#include "platform/core/Object.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"

namespace rb {

class Engine;
class GameObject;
class Renderer;
class Camera;
class SpriteRenderer;
class Transform;

class RenderSystem {
 public:
  explicit RenderSystem(Engine& engine) : engine_(engine) {}

  /// The world pose of `object` changed (it or an ancestor): its renderers' cached bounds go.
  void OnWorldMoved(GameObject& object);
  /// A sprite renderer's sprite or draw size was assigned.
  void OnSpriteChanged(SpriteRenderer& r);
  void AddRenderer(Renderer& r);
  void RemoveRenderer(Renderer& r);
  /// For renderers whose bounds only they know (not plain sprites): `false` takes an enabled
  /// renderer out of every view query until it says `true` again, so a query does not ask
  /// thousands of idle ones. While out, its GetWorldBounds must return false.
  void SetHasBounds(Renderer& r, bool has);
  /// The main camera's view this frame as first asked (false without a camera), for work
  /// before the camera's late move that only needs to know what is far from it.
  bool MainViewRect(Rect& out);
  void AddCamera(Camera& c);
  void RemoveCamera(Camera& c);
  Camera* mainCamera() const;

  /// Work that must follow every behaviour's frame (UI layout); each entry runs in phase 7.
  void AddLateWork(std::function<void()> work) { lateWork_.push_back(std::move(work)); }
  void LateWork();
  /// Phase 8: renderers entering or leaving the main camera's view tell their object.
  void UpdateVisibility();

  /// Screen overlays (the UI) drawn after the world, in the order they were added.
  void AddOverlay(std::function<void(DrawList&)> emit) { overlays_.push_back(std::move(emit)); }
  /// The whole frame for the backend: clear colour from the main camera, world renderers back
  /// to front, then overlays.
  void BuildDrawList(DrawList& out);
  ViewTransform CurrentView() const;

  /// Live renderers sorted back to front (stable by enable order), for the backend.
  std::vector<Renderer*> SortedRenderers() const;
  size_t RendererCount() const { return live_; }

 private:
  // Where an entry is found by the view queries. A plain sprite that leaves its grid cells is
  // a mover until it has kept still a while: movers are tested from one packed list, so a
  // swimming fish costs no re-binning as it crosses cells.
  enum class Place : uint8_t { None, Grid, Wide, Asked, Moving };
  /// One enabled renderer, with what the visibility check keeps of it. Slots are reused, never
  /// moved, so the grid and the lists below can name entries by slot.
  struct Entry {
    Renderer* renderer = nullptr;
    Transform* transform = nullptr;  // the renderer's object's, read without the renderer
    const Transform* parentHint = nullptr;  // its parent as of the last refresh: a prefetch address only
    Vec2 drawSize{0, 0};             // plain sprite renderers: the renderer's draw size, and its
                                     // sprite as `shape`, kept in step by their setters
    Rect bounds{0, 0, 0, 0};         // plain sprites: world bounds as of the last re-binning
    uint64_t order = 0;              // enable order: hooks and equal sorting orders follow it
    int32_t cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;  // the grid cells it sits in (Place::Grid)
    int32_t listIndex = -1;          // index in wide_, asked_ or movers_
    int32_t visibleIndex = -1;       // index in visible_ while seen
    int32_t shape = -1;              // index in shapes_ (plain sprites with a sprite; -1: none)
    uint32_t stamp = 0;              // the last view query that reached it
    uint32_t seenStamp = 0;          // the last visibility check that found it in view
    Place place = Place::None;
    bool plainSprite = false;        // a SpriteRenderer itself: bounds follow from transform and sprite
    bool visible = false;            // mirrors renderer->visible_ (only this system writes either)
  };
  /// A moving plain sprite's bounds, packed for the view queries.
  struct Mover {
    Rect bounds;
    uint32_t slot = 0;
    uint32_t movedStamp = 0;  // the query that last found it moved
  };
  /// A sprite that plain entries draw, with the rectangle inputs they were binned with, so an
  /// edit of the shared sprite itself re-bins its users.
  struct Shape {
    const Sprite* sprite = nullptr;
    Vec2 size{0, 0}, pivot{0, 0};
    uint32_t users = 0;
  };

  Engine& engine_;
  Entry* Live(const Renderer& r);
  void MarkPending(uint32_t slot);
  void DrainMoved();
  void UseShape(Entry& e, const Sprite* sprite);
  void DropShape(Entry& e);
  const Sprite* SpriteOf(const Entry& e) const { return e.shape >= 0 ? shapes_[size_t(e.shape)].sprite : nullptr; }
  void CheckShapes();
  void Refresh(uint32_t slot);
  void Unplace(uint32_t slot);
  void Bin(uint32_t slot);
  void Unbin(uint32_t slot);
  void MoverRemove(uint32_t slot);
  void ListAdd(std::vector<uint32_t>& list, uint32_t slot);
  void ListRemove(std::vector<uint32_t>& list, uint32_t slot);
  void GrowBuckets();
  std::vector<uint32_t>& Bucket(int32_t cx, int32_t cy);
  /// Brings every pending entry up to date, then writes the slots of the renderers whose
  /// bounds meet `view` to `out`, exactly as a test of every renderer would find them.
  void Query(const Rect& view, std::vector<uint32_t>& out);
  bool Meets(Entry& e, const Rect& view) const;

  LargeTable<Entry> entries_;
  std::vector<uint32_t> freeSlots_;
  size_t live_ = 0;
  uint64_t nextOrder_ = 1;
  // The index: plain sprites sit in the cells of a uniform grid (hashed into buckets); very
  // large ones are tested every query, as are renderers whose bounds only they know.
  std::vector<std::vector<uint32_t>> buckets_;
  size_t binned_ = 0;
  std::vector<uint32_t> wide_, asked_;
  std::vector<Renderer*> askedRenderers_;  // the renderer of each entry of asked_, same order
  std::vector<Mover> movers_;
  std::vector<uint32_t> pending_;
  // Objects told moved, not yet looked at: the dirty walk that tells a move has not got the
  // line of the transform that names the entry, so each is read later, many at once, with the
  // next ones asked for ahead. Drained before any query, and before a sprite's entry goes (its
  // object may go with it), so every object here is alive. (Marking the entry from inside the
  // dirty walk measured dearer: the pending marks are cold there.)
  std::vector<GameObject*> moved_;
  // Whether each slot is in pending_, a bit a slot apart from the entries: marking one costs no
  // read of its entry, and the bits of even the largest arena stay in cache.
  std::vector<uint64_t> pendingBits_;
  bool IsPending(uint32_t slot) const { return (pendingBits_[slot >> 6] >> (slot & 63)) & 1; }
  void SetPending(uint32_t slot, bool on) {
    const uint64_t bit = uint64_t(1) << (slot & 63);
    pendingBits_[slot >> 6] = on ? pendingBits_[slot >> 6] | bit : pendingBits_[slot >> 6] & ~bit;
  }
  std::vector<Shape> shapes_;
  std::vector<uint32_t> freeShapes_;
  uint32_t stamp_ = 0;
  std::vector<uint32_t> visible_;  // slots seen at the last visibility check
  std::vector<uint32_t> seenScratch_, pendingScratch_;
  std::vector<uint32_t> changedSlots_;  // the visibility check's, kept to avoid allocating
  std::vector<Handle> changedHandles_;
  std::vector<Camera*> cameras_;
  uint64_t viewFrame_ = ~uint64_t(0);  // the frame MainViewRect last looked at the camera
  bool hasView_ = false;
  Rect view_;
  std::vector<std::function<void()>> lateWork_;
  std::vector<std::function<void(DrawList&)>> overlays_;
};

}  // namespace rb
