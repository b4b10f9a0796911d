#pragma once
// A scripted player for the match simulator: decides ten times a second where to swim and
// whether to boost, and writes that into the input state as a person's keys would.
#include <optional>
#include <string>

#include "app/MatchRunner.h"
#include "platform/core/Math.h"

namespace rb {

class Autoplayer : public FrameInput {
 public:
  enum class Style {
    forage,    ///< the nearest food
    hunt,      ///< the nearest smaller fish; flees bigger ones close by; food when none is near
    cautious,  ///< food, and flees any bigger fish within a wide radius
    idle,      ///< no input at all
  };
  static constexpr Style kStyles[] = {Style::forage, Style::hunt, Style::cautious, Style::idle};
  static const char* Name(Style style);
  static std::optional<Style> Parse(const std::string& name);

  explicit Autoplayer(Style style) : style_(style) {}
  void Apply(Engine& engine, Input& input, int64_t frame) override;

  /// How far a hunter looks for prey, and how close a bigger fish comes before a player flees.
  static constexpr float kHuntRadius = 30;
  static constexpr float kHunterFleeRadius = 6;
  static constexpr float kCautiousFleeRadius = 10;

 private:
  Style style_;
  Vec2 steer_{1, 0};
  bool boost_ = false;
};

}  // namespace rb
