#include "fish/CharacterInfo.h"

#include "platform/ui/Text.h"
#include "presentation/Indicator.h"

namespace rb {

void CharacterInfo::ShowLevel(float level, const std::string& text) {
  if (Text* t = levelTxt.Get()) t->text = text;
  if (Indicator* i = indicator.Get()) i->OnLevelChanged(level);
}

}  // namespace rb
