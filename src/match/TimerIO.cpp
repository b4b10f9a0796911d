#include "match/TimerIO.h"

#include <cmath>
#include <cstdio>

#include "common/Keys.h"
#include "common/Prefs.h"
#include "match/GameManager.h"
#include "platform/ui/Text.h"

namespace rb {

std::string TimerIO::ReturnTime(float currentTime) {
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
