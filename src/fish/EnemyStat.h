#pragma once
// A bot's stats: the fish stats plus the off-screen indicator marker on its body.
#include "fish/Stats.h"

namespace rb {

class IndicatorOff;

class EnemyStat : public Stats {
 public:
  Ref<IndicatorOff> indicatorOff;

 protected:
  void StartStep() override;
};

}  // namespace rb
