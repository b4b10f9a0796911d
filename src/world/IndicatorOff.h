#pragma once
// Marks a bot's body for the off-screen indicators; the player's body never keeps one.
#include "platform/core/Engine.h"

namespace rb {

class IndicatorOff : public Behaviour {};

}  // namespace rb
