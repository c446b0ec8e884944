// volume_keys.h -- F7/F8 lower and raise the effects, F9/F10 the music, a step a press.
#pragma once

#include <cstdint>

#include "preferences.h"

// For a volume key (key_names.h codes): steps its level, shows it briefly and, if it changed,
// sets it, has the backend apply it and reports the change. False for any other key.
bool StepVolumeForKey(int code, uint32_t nowMs, void (*apply)(const SoundPreferences& levels));
