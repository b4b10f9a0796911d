#include "match/TimerIO.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/Keys.h"
#include "common/Prefs.h"
#include "match/GameManager.h"
#include "platform/ui/Text.h"

namespace rb {

std::string TimerIO::ReturnTime(float currentTime) {
  // The countdown steps past zero on its last frame; a clock never reads below 00:00. A value
  // that is no number (or no finite one) reads 00:00 too rather than overflowing the cast.
  if (!(currentTime > 0) || !std::isfinite(currentTime)) currentTime = 0;
  currentTime = std::min(currentTime, 1e12f);  // keeps the minutes inside a long
  long minutes = long(std::floor(currentTime / 60.0f));
  long seconds = long(std::floor(std::fmod(currentTime, 60.0f)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld", minutes, seconds);
  return buf;
}

void TimerIO::OnStart() {
  KeyValueStore& prefs = Prefs();
  isEndless = prefs.GetInt(Keys::EndlessLevel) == 1;
  if (!isEndless) {
    startingValue += float(prefs.GetInt(Keys::IOTime));
    timerValue = startingValue;
  } else {
    timerValue = 0;
  }
  timerTxt = gameObject()->GetComponent<Text>();
  started_ = true;
}

void TimerIO::Show(float t) {
  if (Text* label = timerTxt.Get()) label->text = ReturnTime(t);
}

void TimerIO::OnUpdate() {
  const float dt = Time::deltaTime();
  if (isEndless) {
    timerValue += dt;
    Show(timerValue);
  } else if (timerValue > 0) {
    timerValue -= dt;
    Show(timerValue);
  } else {
    timerValue = 0;
    Show(0);
    if (GameManager* gm = GameManager::instance.Get()) gm->Complete();
    SetEnabled(false);
    // The match is over: a boss eaten on this last frame keeps its bonus for the next clock
    // rather than turning a survived match into one that still had time left.
    return;
  }
  // The bonus of an eaten boss, granted once.
  KeyValueStore& prefs = Prefs();
  if (prefs.GetInt(Keys::Killedboss) == 1) {
    prefs.SetInt(Keys::Killedboss, 0);
    timerValue += 20;
  }
}

void DifficultyIncreaseWithTime::OnStart() { timerValue = float(difficultyTimeInterval); }

void DifficultyIncreaseWithTime::OnUpdate() {
  timerValue -= Time::deltaTime();
  if (!(timerValue < 0)) return;
  DifficulltyLevel& d = GameManager::difficulltyLevel;
  if (d != DifficulltyLevel::VeryHard) d = DifficulltyLevel(int(d) + 1);
  if (d == DifficulltyLevel::VeryHard) SetEnabled(false);
  else timerValue = float(difficultyTimeInterval);
}

}  // namespace rb
