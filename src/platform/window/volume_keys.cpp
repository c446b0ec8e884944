// volume_keys.cpp -- the volume keys, as every window backend handles them.
#include "volume_keys.h"

#include <algorithm>
#include <cstdio>

#include "key_names.h"
#include "overlay.h"

bool StepVolumeForKey(int code, uint32_t nowMs, void (*apply)(const SoundPreferences& levels)) {
  const bool music = code == KEYCODE_F9 || code == KEYCODE_F10;
  if (!music && code != KEYCODE_F7 && code != KEYCODE_F8) return false;
  const int step = (code == KEYCODE_F8 || code == KEYCODE_F10) ? VOLUME_STEP : -VOLUME_STEP;
  // Works on a copy, so the stored levels stay as they are until SetSoundPreferences.
  SoundPreferences levels = GetSoundPreferences();
  int& level = music ? levels.music : levels.effects;
  const int before = level;
  // At 95 a step up gives 105, held to 100.
  level = std::clamp(level + step, 0, VOLUME_MAX);
  char notice[32];
  snprintf(notice, sizeof notice, "%s %d%%", music ? "Music" : "Effects", level);
  OverlayNotice(notice, nowMs);
  // At either end of the range the notice still appears and the key counts as handled, but nothing
  // is set, applied or reported.
  if (level == before) return true;
  SetSoundPreferences(levels);
  apply(levels);
  ReportPreferenceChange(music ? PreferenceChange::MusicVolume : PreferenceChange::EffectsVolume);
  return true;
}
