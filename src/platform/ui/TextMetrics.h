#pragma once
// Text width for layout decisions above the backend (where the input field's caret goes).
// Only the SDL backend rasterises text, so it installs the real measure at start-up; without
// one (headless), an estimate from the code point count serves.
#include <functional>
#include <string_view>

namespace rb {

class TextMetrics {
 public:
  /// Width in pixels of one line of UTF-8 text at `pixelSize`.
  using Measure = std::function<float(std::string_view utf8, float pixelSize, bool bold)>;

  /// Installs the backend's measure (pass an empty function to go back to the estimate).
  /// Call from the main thread at start-up.
  static void SetMeasure(Measure measure);
  static float Width(std::string_view utf8, float pixelSize, bool bold);
  /// Changes whenever a measure is installed, so a width kept from before can be measured again.
  static unsigned Generation();
  /// 0.55 em per narrow code point, 1 em for wide ones (CJK, emoji).
  static float EstimateWidth(std::string_view utf8, float pixelSize, bool bold);
};

}  // namespace rb
