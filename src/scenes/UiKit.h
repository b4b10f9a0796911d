#pragma once
// Building blocks for the game's screens: anchored boxes, panels, labels and buttons in one
// consistent look (type scale, colours, rounded shapes).
#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/DrawList.h"

namespace rb {
class GameObject;
class Transform;
class RectTransform;
class Text;
class UiImage;
class Button;
}  // namespace rb

namespace rb::ui {

/// Where a box hangs in its parent: the anchor point, which is also the box's pivot.
enum class Anchor { Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight, Stretch };

/// The type scale, in canvas units.
namespace Type {
inline constexpr float kTitle = 72, kHeading = 40, kLarge = 30, kBody = 24, kSmall = 19;
}

/// A box with a RectTransform under `parent`.
RectTransform* Box(Transform& parent, const std::string& name, Anchor anchor, Vec2 position, Vec2 size);
Transform& T(RectTransform* rt);
/// A rounded translucent panel.
UiImage* Panel(Transform& parent, const std::string& name, Anchor anchor, Vec2 position, Vec2 size,
               Color color = Color{0.05f, 0.12f, 0.26f, 0.88f});
/// An image of a library sprite (no sprite name: a solid colour).
UiImage* Picture(Transform& parent, const std::string& name, const std::string& sprite, Anchor anchor, Vec2 position,
                 Vec2 size, Color color = Color::White());
/// A pill-shaped bar (a meter's track or its fill): round ends, no press taken.
UiImage* Bar(Transform& parent, const std::string& name, Anchor anchor, Vec2 position, Vec2 size, Color color);
/// A label with an outline for readability over water.
Text* Label(Transform& parent, const std::string& name, const std::string& text, float size, Anchor anchor,
            Vec2 position, Vec2 box, TextAlign align = TextAlign::MiddleCenter, Color color = Color::White(),
            bool bold = false);
/// A rounded button tinted `color`, with a caption and an optional icon on its left.
Button* PushButton(Transform& parent, const std::string& name, const std::string& caption, Anchor anchor,
                   Vec2 position, Vec2 size, Color color, std::function<void()> onClick,
                   const std::string& icon = "", float captionSize = Type::kBody);
/// A round icon button.
Button* IconButton(Transform& parent, const std::string& name, const std::string& icon, Anchor anchor, Vec2 position,
                   float diameter, Color color, std::function<void()> onClick);
/// A short notice: a dark pill with a label, taking no presses, hidden until shown and hiding
/// itself `seconds` real seconds later. Returns the label; the pill is its parent.
Text* Notice(Transform& parent, const std::string& name, const std::string& text, Anchor anchor, Vec2 position,
             float width, float seconds);
/// A full-screen screen-space canvas root; `sortingOrder` orders canvases.
RectTransform* ScreenCanvas(const std::string& name, int sortingOrder, Transform* parent = nullptr);

// The game's colours for widgets.
namespace Colors {
inline constexpr Color kPrimary = Color::Hex(0xFF9A2E);   // play, confirm
inline constexpr Color kAccent = Color::Hex(0x18A5A7);    // secondary actions
inline constexpr Color kVideo = Color::Hex(0x8A4FD8);     // rewarded video buttons
inline constexpr Color kDanger = Color::Hex(0xE63946);
inline constexpr Color kNeutral = Color::Hex(0x2F4A78);
inline constexpr Color kGold = Color::Hex(0xFFD23F);
inline constexpr Color kAqua = Color::Hex(0x6FE3E0);
inline constexpr Color kLime = Color::Hex(0x9BE35A);
inline constexpr Color kText = Color::White();
inline constexpr Color kTextDim = Color::Hex(0xC9FBF6);
}  // namespace Colors

}  // namespace rb::ui
