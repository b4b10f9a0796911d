#include "fish/CharacterInfo.h"

#include <cmath>

#include "fish/Stats.h"
#include "platform/ui/Text.h"
#include "presentation/Indicator.h"

namespace rb {

void CharacterInfo::ShowLevel(float level) {
  if (Text* t = levelTxt.Get()) {
    // What the label shows depends on the whole part alone (and -0 reads as 0).
    const float whole = std::trunc(level) + 0.0f;
    if (shownOn_.Get() != t || !(whole == shownWhole_)) {
      t->text = Stats::WholeLevelText(level);
      shownOn_ = t;
      shownWhole_ = whole;
    }
  }
  if (Indicator* i = indicator.Get()) i->OnLevelChanged(level);
}

}  // namespace rb
