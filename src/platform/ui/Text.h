#pragma once
// A UI text label. The backend lays out and rasterises the run; this side only says where, how
// big and in which style.
#include <string>

#include "platform/render/DrawList.h"
#include "platform/ui/Graphic.h"

namespace rb {

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }  // labels over other widgets should not swallow presses

  std::string text;  ///< UTF-8
  /// Canvas units; drawn at this × the canvas scale (and the Transform scales) in pixels.
  float fontSize = 24.0f;
  TextAlign alignment = TextAlign::MiddleCenter;
  bool bold = false;
  bool wrap = true;
  /// One line cut with "…" to the box's width (measured with the text backend), for text of
  /// any length such as a stored name. Overrides `wrap`.
  bool ellipsis = false;
  /// Outline width in canvas units, 0 for none.
  float outlineWidth = 0.0f;
  Color outlineColor = Color::Black();
  /// Shadow offset in canvas units (y up), zero for none.
  Vec2 shadowOffset{0, 0};
  Color shadowColor{0, 0, 0, 0.5f};

  void EmitGraphic(DrawList& out, const UiDrawContext& ctx) const override;

  /// The text as it is drawn in a box `widthPx` wide at `pixelSize`: `text` itself, or with
  /// `ellipsis` its longest start that fits followed by "…". Kept until the text, the width or
  /// the size changes.
  const std::string& Fitted(float widthPx, float pixelSize) const;

 private:
  struct Fit {
    std::string source, shown;
    float width = -1, pixelSize = -1;
    bool bold = false;
  };
  mutable Fit fit_;
  friend class InputField;
  // An input field that owns this label draws its caret right after the text, and a
  // highlight behind the text while it is selected.
  struct Caret {
    bool visible = false;
    Color color = Color::Black();
    float width = 2.0f;  // canvas units
    bool selected = false;
    Color selectionColor = Color::Clear();
  };
  Caret caret_;
};

}  // namespace rb
