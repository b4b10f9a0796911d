/*
 * Plays recorded arena frames back as pooled ghost sprites over the frozen arena. Play builds the
 * pool on first use, saves the current camera's centre and size, hides the listed panels and draws
 * the first frame. OnUpdate then advances a tick counter, which ShowAt turns into two neighbouring
 * tape frames and a blend between them. Stop restores the panels, and also runs at the clip's end
 * or when the view is disabled. The camera values must be saved before ShowAt, which maps recorded
 * positions through them.
 */
#include "presentation/ReplayView.h"

#include <cmath>

#include "common/SceneRefs.h"
#include "fish/PlayerStat.h"
#include "fish/Stats.h"
#include "match/GameManager.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/ArenaTape.h"
#include "presentation/Cues.h"

namespace rb {
namespace {

constexpr double kStepSeconds = double(ArenaTape::kSampleTicks) / double(kTicksPerSecond);

// Packs the handle of the player's lastEnemy for comparison with the ids on the tape. 0 stands for
// no player or no enemy, and HasClip rejects it.
uint64_t EaterId() {
  PlayerStat* player = GameManager::playerStats.Get();
  Stats* eater = player ? player->lastEnemy.Get() : nullptr;
  return eater ? eater->gameObject()->GetHandle().Packed() : 0;
}

// Searches by id because a fish may change slot between frames. The result points into `f`, or is
// null when the fish is absent.
const ArenaTape::Fish* Find(const ArenaTape::Frame& f, uint64_t id) {
  for (int i = 0; i < f.count; ++i)
    if (f.fish[size_t(i)].id == id) return &f.fish[size_t(i)];
  return nullptr;
}

}  // namespace

bool ReplayView::HasClip() const {
  const ArenaTape* t = tape.Get();
  const uint64_t eater = EaterId();
  return t && t->size() > 1 && eater != 0 && t->InLastFrame(eater);
}

// Frames enclose one step fewer than their count: 5 frames last 4 * kStepSeconds.
double ReplayView::ClipSeconds() const {
  const ArenaTape* t = tape.Get();
  return t && t->size() > 1 ? double(t->size() - 1) * kStepSeconds : 0;
}

void ReplayView::OnEnable() { Show(replayBtn, HasClip()); }

// Without this, disabling the view in mid-replay would leave the listed panels transparent and the
// backdrop showing.
void ReplayView::OnDisable() {
  if (playing_) Stop();
}

// Runs once; a non-empty ghosts_ marks the pool as built. Everything hangs under the backdrop
// object, so switching that one object shows or hides the whole replay. Sorting puts water lowest,
// then rings, fish and the level label.
void ReplayView::BuildPool() {
  if (!ghosts_.empty()) return;
  Engine& engine = Engine::Get();
  GameObject* back = engine.CreateObject("ReplayWater");
  auto* water = back->AddComponent<SpriteRenderer>();
  water->sprite = backdrop;
  water->sortingOrder = kOrder;
  water->color = {0.8f, 0.85f, 0.95f, 1};
  backdropObj_ = back;
  ghosts_.reserve(ArenaTape::kMaxFish);
  for (int i = 0; i < ArenaTape::kMaxFish; ++i) {
    Ghost g;
    GameObject* root = engine.CreateObject("ReplayFish", &back->transform());
    GameObject* look = engine.CreateObject("Look", &root->transform());
    auto* r = look->AddComponent<SpriteRenderer>();
    r->sortingOrder = kOrder + 2;
    GameObject* mark = engine.CreateObject("Ring", &root->transform());
    auto* m = mark->AddComponent<SpriteRenderer>();
    m->sprite = ring;
    m->sortingOrder = kOrder + 1;
    mark->transform().SetLocalScale({0.9f, 0.9f});
    mark->SetActive(false);
    g.root = root;
    g.look = r;
    g.mark = mark;
    ghosts_.push_back(g);
  }
  // The eater's level, on a small world canvas of its own above every ghost.
  RectTransform* tag = RectTransform::CreateObject("ReplayLevel", &back->transform());
  tag->sizeDelta = {3, 0.6f};
  auto* canvas = tag->gameObject()->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::WorldSpace;
  canvas->sortingOrder = kOrder + 3;
  RectTransform* label = RectTransform::CreateObject("Level", &tag->transform());
  label->Stretch();
  Text* level = label->gameObject()->AddComponent<Text>();
  level->fontSize = 0.42f;
  level->bold = true;
  level->outlineWidth = 0.04f;
  level->outlineColor = {0.02f, 0.07f, 0.16f, 0.9f};
  eaterLevel_ = level;
  eaterTag_ = tag->gameObject();
  back->SetActive(false);
}

// Uses alpha and input flags because deactivating the end panel, which carries this view, would
// run OnDisable and stop the replay. Showing sets full alpha and input, not values saved earlier.
void ReplayView::SetHiddenVisible(bool visible) {
  for (const Ref<GameObject>& ref : hideDuring) {
    GameObject* o = ref.Get();
    if (!o) continue;
    CanvasGroup* group = o->GetComponent<CanvasGroup>();
    if (!group) group = o->AddComponent<CanvasGroup>();
    group->alpha = visible ? 1.0f : 0.0f;
    group->interactable = visible;
    group->blocksRaycasts = visible;
  }
}

void ReplayView::Play() {
  if (playing_ || !HasClip()) return;
  const Camera* cam = Camera::main();
  if (!cam) return;
  BuildPool();
  const Rect view = cam->ViewRect();
  camera_ = {view.x + view.w / 2, view.y + view.h / 2};
  cameraSize_ = cam->orthographicSize;
  eaterId_ = EaterId();
  if (GameObject* back = backdropObj_.Get()) {
    back->transform().SetPosition(camera_);
    back->GetComponent<SpriteRenderer>()->drawSize = {view.w * 1.1f, view.h * 1.1f};
    back->SetActive(true);
  }
  if (Text* level = eaterLevel_.Get()) {
    // Converts window pixels to world units: at 0.02 units per pixel, 22 pixels become 0.44, and
    // the box about 3.52 by 0.62.
    level->fontSize = kLevelPixels * cam->UnitsPerPixel();
    if (auto* rect = eaterTag_->GetComponent<RectTransform>()) rect->sizeDelta = {level->fontSize * 8, level->fontSize * 1.4f};
    level->outlineWidth = level->fontSize * 0.1f;
  }
  if (Stats* eater = GameManager::playerStats ? GameManager::playerStats->lastEnemy.Get() : nullptr)
    if (Text* caption = captionTxt.Get()) caption->text = "What ate you: " + eater->playerName;
  SetHiddenVisible(false);
  Show(overlay, true);
  playing_ = true;
  clipTicks_ = 0;
  ShowAt(0);
}

void ReplayView::Stop() {
  playing_ = false;
  if (GameObject* back = backdropObj_.Get()) back->SetActive(false);
  Show(overlay, false);
  SetHiddenVisible(true);
}

void ReplayView::OnUpdate() {
  if (!playing_) return;
  // The end panel stops the game clock: the replay runs on real time, kept in whole ticks so
  // the clip lands on its recorded frames.
  clipTicks_ += int64_t(std::llround(double(Engine::Get().clock().frameRealDelta) * kSpeed));
  // Strictly greater, so a time exactly on the end still shows the last frame.
  if (clipTicks_ > SecondsToTicks(ClipSeconds())) {
    Stop();
    return;
  }
  ShowAt(clipTicks_);
}

// Scales the offset from the recorded camera by the ratio of view sizes. With cameraSize_ 5 and a
// recorded size of 10, a fish 4 units right of the recorded camera is drawn 2 units right of
// camera_. A recorded size of 0 gives a ratio of 1.
Vec2 ReplayView::ToScreenWorld(Vec2 recorded, Vec2 recordedCamera, float recordedSize) const {
  const float k = recordedSize > 0 ? cameraSize_ / recordedSize : 1.0f;
  return camera_ + (recorded - recordedCamera) * k;
}

void ReplayView::ShowAt(int64_t clipTicks) {
  const ArenaTape* tp = tape.Get();
  if (!tp || tp->size() == 0) return;
  // Two and a half sample intervals give frames 2 and 3 with a = 0.5. At the last frame both
  // indices clamp to it, so the blend changes nothing.
  const int i0 = std::min(int(clipTicks / ArenaTape::kSampleTicks), tp->size() - 1);
  const int i1 = std::min(i0 + 1, tp->size() - 1);
  const float a = float(clipTicks % ArenaTape::kSampleTicks) / float(ArenaTape::kSampleTicks);
  const ArenaTape::Frame& f0 = tp->At(i0);
  const ArenaTape::Frame& f1 = tp->At(i1);
  const Vec2 cam = f0.camera + (f1.camera - f0.camera) * a;
  const float size = math::Lerp(f0.cameraSize, f1.cameraSize, a);
  const float k = size > 0 ? cameraSize_ / size : 1.0f;
  bool eaterShown = false;
  for (size_t g = 0; g < ghosts_.size(); ++g) {
    Ghost& ghost = ghosts_[g];
    GameObject* root = ghost.root.Get();
    if (!root) continue;
    if (int(g) >= f0.count) {
      if (root->activeSelf()) root->SetActive(false);
      continue;
    }
    const ArenaTape::Fish& from = f0.fish[g];
    // A ghost stands for a slot of the earlier frame, so its fish is matched by id in the later
    // one. A fish missing there keeps its earlier pose until the next frame is reached.
    const ArenaTape::Fish* next = Find(f1, from.id);
    const ArenaTape::Fish& to = next ? *next : from;
    const Vec2 p = from.position + (to.position - from.position) * a;
    // Angles wrap, so the difference goes through DeltaAngle; a plain Lerp across the wrap would
    // turn the fish the long way round.
    const float heading = from.heading + math::DeltaAngle(from.heading, to.heading) * a;
    const float scale = math::Lerp(from.scale, to.scale, a) * k;
    const float level = math::Lerp(from.level, to.level, a);
    ghost.id = from.id;
    if (!root->activeSelf()) root->SetActive(true);
    root->transform().SetPosition(ToScreenWorld(p, cam, size));
    root->transform().SetLocalScale({scale, scale});
    if (SpriteRenderer* look = ghost.look.Get()) {
      look->sprite = tp->BodySprite(from.body);
      // Rotation and mirroring go on the child, which leaves the ring, a sibling, unaffected by
      // them.
      look->transform().SetLocalRotation(heading);
      look->transform().SetLocalScale({1, from.flipped ? -1.0f : 1.0f});
    }
    const bool eater = from.id == eaterId_;
    if (GameObject* mark = ghost.mark.Get()) {
      if (mark->activeSelf() != (eater || from.player)) mark->SetActive(eater || from.player);
      if (auto* r = mark->GetComponent<SpriteRenderer>()) r->color = eater ? Cues::Current().danger : Color::White();
    }
    if (eater) {
      eaterShown = true;
      Text* label = eaterLevel_.Get();
      if (label) {
        label->text = Stats::WholeLevelText(level);
        label->color = Cues::Current().danger;
      }
      // The tag is moved here, not parented to the ghost, so the fish's scale does not change the
      // label's size.
      if (GameObject* tag = eaterTag_.Get())
        tag->transform().SetPosition(root->transform().position() +
                                     Vec2{0, 0.95f * scale + (label ? label->fontSize : 0)});
    }
  }
  // Hides the label while the earlier frame does not hold the eater.
  if (GameObject* tag = eaterTag_.Get(); tag && tag->activeSelf() != eaterShown) tag->SetActive(eaterShown);
}

}  // namespace rb
