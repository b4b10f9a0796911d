/*
 * Builds the game's widgets from one primitive: Box makes an object with an anchored RectTransform
 * under a parent, and the panel, picture, text and button builders add their components to it.
 * Larger widgets nest smaller ones, so a notice is a panel holding a label, and a button holds a
 * picture and a caption. Sprites are looked up by name in the shared library; the bar's sprite is
 * drawn there on first use. Builders return raw pointers into the new objects so that callers can
 * adjust them further.
 */
#include "scenes/UiKit.h"

#include "art/sprites/Canvas.h"
#include "art/sprites/GameArt.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "presentation/TimedHiding.h"
#include "scenes/Assets.h"

namespace rb::ui {
namespace {
// Y grows upward here, so Top is 1 and Bottom is 0. Box handles Stretch before it asks for a
// point; the last return covers a value outside the enum.
Vec2 AnchorPoint(Anchor a) {
  switch (a) {
    case Anchor::Center: return {0.5f, 0.5f};
    case Anchor::Top: return {0.5f, 1};
    case Anchor::Bottom: return {0.5f, 0};
    case Anchor::Left: return {0, 0.5f};
    case Anchor::Right: return {1, 0.5f};
    case Anchor::TopLeft: return {0, 1};
    case Anchor::TopRight: return {1, 1};
    case Anchor::BottomLeft: return {0, 0};
    case Anchor::BottomRight: return {1, 0};
    case Anchor::Stretch: return {0.5f, 0.5f};
  }
  return {0.5f, 0.5f};
}
}  // namespace

// One point serves as both anchors and as pivot, so `position` is the offset from the parent's
// corner or edge to the same corner or edge of the box. With TopRight, {-20, -10} puts the box's
// top right corner 20 units left of and 10 below the parent's.
RectTransform* Box(Transform& parent, const std::string& name, Anchor anchor, Vec2 position, Vec2 size) {
  RectTransform* rt = RectTransform::CreateObject(name, &parent);
  if (anchor == Anchor::Stretch) {
    // With the anchors on opposite corners, `size` is a difference from the parent's size: {-32,
    // 0} in a parent 400 wide gives a box 368 wide and just as high as the parent.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;  // grows or shrinks the parent's rect
    return rt;
  }
  Vec2 p = AnchorPoint(anchor);
  rt->anchorMin = rt->anchorMax = rt->pivot = p;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return rt;
}

Transform& T(RectTransform* rt) { return rt->transform(); }

UiImage* Panel(Transform& parent, const std::string& name, Anchor anchor, Vec2 position, Vec2 size, Color color) {
  RectTransform* rt = Box(parent, name, anchor, position, size);
  auto* img = rt->gameObject()->AddComponent<UiImage>();
  img->sprite = Assets::Sprite("ui/panel");
  img->type = ImageType::Sliced;
  img->color = color;
  return img;
}

// The caller gets the label, but it is the pill that is inactive: to show the notice, activate the
// label's parent. Activating the label alone shows nothing.
Text* Notice(Transform& parent, const std::string& name, const std::string& text, Anchor anchor, Vec2 position,
             float width, float seconds) {
  UiImage* pill = Panel(parent, name, anchor, position, {width, 64}, Color{0.02f, 0.06f, 0.16f, 0.92f});
  pill->raycastTarget = false;  // a notice never stands between the player and a button
  // Stretched with -32 in width, the text keeps 16 units free at each end of the pill.
  Text* label = Label(T(pill->rectTransform()), "Text", text, Type::kLarge, Anchor::Stretch, {0, 0}, {-32, 0},
                      TextAlign::MiddleCenter, Colors::kGold, true);
  label->wrap = false;  // one line, as a notice should be
  pill->gameObject()->AddComponent<TurnOff>()->time = seconds;
  pill->gameObject()->SetActive(false);
  return label;
}

UiImage* Picture(Transform& parent, const std::string& name, const std::string& sprite, Anchor anchor, Vec2 position,
                 Vec2 size, Color color) {
  RectTransform* rt = Box(parent, name, anchor, position, size);
  auto* img = rt->gameObject()->AddComponent<UiImage>();
  // An empty name skips the library lookup and leaves the aspect free, so a plain colour fills the
  // whole box.
  if (!sprite.empty()) img->sprite = Assets::Sprite(sprite);
  img->preserveAspect = !sprite.empty();
  img->color = color;
  img->raycastTarget = false;
  return img;
}

UiImage* Bar(Transform& parent, const std::string& name, Anchor anchor, Vec2 position, Vec2 size, Color color) {
  SpriteLibrary& lib = Assets::Sprites();
  // The sprite is drawn once and then found by name, so later bars share it.
  if (!lib.Has("ui/bar")) {
    // Drawn at twice the size it shows at, so its ends stay smooth on a large screen.
    art::Canvas c(64, 32);
    c.Fill(art::shape::RoundRect(0, 0, 64, 32, 16), Color::White());
    Sprite s = art::ToSprite(c, art::kUiPixelsPerUnit);
    // The border is half the sprite's height of 32, so the slices hold the whole round ends and
    // only the 32 pixels between them stretch.
    for (float& b : s.border) b = 16;
    lib.Add("ui/bar", s);
  }
  UiImage* img = Picture(parent, name, "", anchor, position, size, color);
  img->sprite = Assets::Sprite("ui/bar");
  img->type = ImageType::Sliced;
  img->preserveAspect = false;
  img->pixelsPerUnitMultiplier = 0.5f;
  return img;
}

Text* Label(Transform& parent, const std::string& name, const std::string& text, float size, Anchor anchor,
            Vec2 position, Vec2 box, TextAlign align, Color color, bool bold) {
  RectTransform* rt = Box(parent, name, anchor, position, box);
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = align;
  t->color = color;
  t->bold = bold;
  // The thicker outline starts at kLarge (30), so headings and titles get 2.5, while kBody (24)
  // and kSmall (19) get 1.5.
  t->outlineWidth = size >= Type::kLarge ? 2.5f : 1.5f;
  t->outlineColor = Color{0.02f, 0.07f, 0.16f, 0.9f};
  return t;
}

Button* PushButton(Transform& parent, const std::string& name, const std::string& caption, Anchor anchor,
                   Vec2 position, Vec2 size, Color color, std::function<void()> onClick, const std::string& icon,
                   float captionSize) {
  RectTransform* rt = Box(parent, name, anchor, position, size);
  auto* img = rt->gameObject()->AddComponent<UiImage>();
  img->sprite = Assets::Sprite("ui/button");
  img->type = ImageType::Sliced;
  img->color = color;
  auto* b = rt->gameObject()->AddComponent<Button>();
  b->targetGraphic = img;
  // An empty function is never registered, since calling one would throw.
  if (onClick) b->onClick.AddListener(std::move(onClick));
  // The caption is centred in the room right of the icon, so the two never overlap.
  float textLeft = 8, textRight = 8;
  if (!icon.empty()) {
    float s = size.y * 0.62f;
    Picture(rt->transform(), "Icon", icon, Anchor::Left, {size.y * 0.28f, 0}, {s, s});
    textLeft = size.y * 0.28f + s + 4;
    textRight = 12;
  }
  // The caption box fills what the icon and margins leave. For a 300 by 80 button with an icon, s
  // is 49.6, textLeft 76 and textRight 12: the box is 212 wide and its centre moves 32 to the
  // right, so it spans 76 to 288. Without an icon both margins are 8 and the caption stays
  // centred.
  Label(rt->transform(), "Caption", caption, captionSize, Anchor::Center, {(textLeft - textRight) / 2, 0},
        {size.x - textLeft - textRight, size.y}, TextAlign::MiddleCenter, Colors::kText, true);
  return b;
}

Button* IconButton(Transform& parent, const std::string& name, const std::string& icon, Anchor anchor, Vec2 position,
                   float diameter, Color color, std::function<void()> onClick) {
  RectTransform* rt = Box(parent, name, anchor, position, {diameter, diameter});
  auto* img = rt->gameObject()->AddComponent<UiImage>();
  img->sprite = Assets::Sprite("ui/button_round");
  img->color = color;
  auto* b = rt->gameObject()->AddComponent<Button>();
  b->targetGraphic = img;
  if (onClick) b->onClick.AddListener(std::move(onClick));
  // At 0.56 of the diameter, the icon's square has a diagonal of about 0.79 diameters, so its
  // corners stay inside the circle. Picture takes no presses, so the round image below still
  // receives them.
  Picture(rt->transform(), "Icon", icon, Anchor::Center, {0, 0}, {diameter * 0.56f, diameter * 0.56f});
  return b;
}

RectTransform* ScreenCanvas(const std::string& name, int sortingOrder, Transform* parent) {
  RectTransform* rt = RectTransform::CreateObject(name, parent);
  auto* c = rt->gameObject()->AddComponent<Canvas>();
  c->renderMode = RenderMode::ScreenSpace;
  c->sortingOrder = sortingOrder;
  return rt;
}

}  // namespace rb::ui
