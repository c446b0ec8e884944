// sound.cpp -- sound clips with their playback buffers, and MIDI music.
//
// A clip is one wave file loaded once per path; each of its buffers is a mixer channel of its own,
// and plays take the buffers in turn, so a few copies of one sound can overlap. Loading a path
// again hands back the same handle, so reloading every game never grows the table.
#include "sound.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "backend.h"
#include "game_data.h"
#include "platform.h"
#include "run_state.h"
#include "trace.h"

namespace {

// Handles start here so that a picture handle or a small number is never taken for a sound.
constexpr int SOUND_HANDLE_BASE = 0x5000;

struct Clip {
  bool active = false;
  std::string path;
  int clipId = -1;  // the backend's id; -1 when the file could not be read
  int firstChannel = 0;
  int buffers = 0;
  int nextBuffer = 0;
};

std::array<Clip, SOUND_MAX_CLIPS> clips;
int channelsUsed = 0;
std::string musicPath;  // the tune playing, empty for none
int musicStartFrame = 0;
std::function<void(SoundAction, int, int)> channelWatch;

Clip* ClipOf(int handle) {
  int index = handle - SOUND_HANDLE_BASE;
  if (index < 0 || index >= SOUND_MAX_CLIPS || !clips[index].active) return nullptr;
  if (clips[index].clipId < 0) return nullptr;
  return &clips[index];
}

int HandleOf(int index) { return clips[index].clipId < 0 ? -1 : SOUND_HANDLE_BASE + index; }

void Play(const Clip& clip, int channel, bool loop) {
  if (channelWatch) channelWatch(loop ? SoundAction::Loop : SoundAction::Play, channel, clip.clipId);
  backend::PlayOnChannel(clip.clipId, channel, loop);
}

void Halt(int channel) {
  if (channelWatch) channelWatch(SoundAction::Halt, channel, 0);
  backend::HaltChannel(channel);
}

}  // namespace

const char* SoundName(int handle) {
  if (handle == 0) return "0";
  Clip* clip = ClipOf(handle);
  return clip ? clip->path.c_str() : "-1";
}

void SoundWatchChannels(std::function<void(SoundAction, int, int)> watch) {
  channelWatch = std::move(watch);
}

int LoadSoundClip(const char* path, int buffers) {
  if (!PlatformRunning() || path == nullptr) return -1;
  TraceCall("LoadSoundClip", path, buffers);
  int free = -1;
  for (int i = 0; i < SOUND_MAX_CLIPS; ++i) {
    if (clips[i].active && clips[i].path == path) return HandleOf(i);
    if (!clips[i].active && free < 0) free = i;
  }
  if (free < 0) {
    fprintf(stderr, "varnox: too many sounds, %s not loaded\n", path);
    return -1;
  }
  // A failed path is remembered too, so reloading it neither retries nor warns again.
  Clip& clip = clips[free];
  clip.active = true;
  clip.path = path;
  clip.clipId = backend::LoadClip(path);
  clip.buffers = std::clamp(buffers, 1, SOUND_MAX_BUFFERS);
  clip.firstChannel = channelsUsed;
  clip.nextBuffer = 0;
  if (clip.clipId >= 0) channelsUsed += clip.buffers;
  return HandleOf(free);
}

int PlayClip(int handle, int playType, int restart) {
  if (!PlatformRunning()) return -1;
  TraceCall("PlayClip", SoundName(handle), playType, restart);
  Clip* clip = ClipOf(handle);
  if (clip == nullptr || (playType != PLAY_BACK && playType != PLAY_LOOP)) return -1;
  // The buffer in turn always starts from the beginning, whether or not it is still playing.
  Play(*clip, clip->firstChannel + clip->nextBuffer, playType == PLAY_LOOP);
  clip->nextBuffer = (clip->nextBuffer + 1) % clip->buffers;
  return 0;
}

int StopClip(int handle) {
  if (!PlatformRunning()) return -1;
  TraceCall("StopClip", SoundName(handle));
  Clip* clip = ClipOf(handle);
  if (clip == nullptr) return -1;
  for (int i = 0; i < clip->buffers; ++i) Halt(clip->firstChannel + i);
  return 0;
}

int PlayMidiFile(const char* path, int playType) {
  if (!PlatformRunning() || path == nullptr) return -1;
  TraceCall("PlayMidiFile", path, playType);
  musicPath = path;
  musicStartFrame = RunFrame();
  backend::PlayMusic(path);
  return 0;
}

int StopMidiFile() {
  if (!PlatformRunning()) return -1;
  TraceCall("StopMidiFile");
  musicPath.clear();
  backend::StopMusic();
  return 0;
}

SoundPosition SaveSoundPosition() {
  SoundPosition position{};
  for (int i = 0; i < SOUND_MAX_CLIPS; ++i) position.nextBuffer[i] = clips[i].nextBuffer;
  position.musicStartFrame = musicStartFrame;
  // A longer path is one the game never plays; it is kept out rather than cut.
  if (musicPath.size() < SOUND_PATH_MOST)
    std::copy(musicPath.begin(), musicPath.end(), position.musicPath);
  return position;
}

bool SoundPositionFits(const SoundPosition& position) {
  for (int i = 0; i < SOUND_MAX_CLIPS; ++i) {
    const int most = clips[i].active ? clips[i].buffers : 1;
    if (position.nextBuffer[i] < 0 || position.nextBuffer[i] >= most) return false;
  }
  const char* end = std::find(position.musicPath, position.musicPath + SOUND_PATH_MOST, '\0');
  if (end == position.musicPath + SOUND_PATH_MOST) return false;
  const std::string tune(position.musicPath, end);
  // Only the game's own tunes: a file of the data folder, named by the game's own form of path.
  const std::string dataPrefix = std::string(GAME_DATA_FOLDER) + "/";
  const bool dataFile = tune.empty() || (tune.rfind(dataPrefix, 0) == 0 &&
                                         tune.find("..") == std::string::npos &&
                                         tune.find_first_of("\\ ") == std::string::npos);
  return dataFile;
}

void RestoreSoundPosition(const SoundPosition& position, int frame) {
  if (!SoundPositionFits(position)) return;
  for (int i = 0; i < SOUND_MAX_CLIPS; ++i) clips[i].nextBuffer = position.nextBuffer[i];
  for (int channel = 0; channel < channelsUsed; ++channel) Halt(channel);
  backend::StopMusic();
  musicPath = position.musicPath;
  musicStartFrame = position.musicStartFrame;
  constexpr double FRAMES_PER_SECOND = 60;
  if (!musicPath.empty())
    backend::PlayMusicFrom(musicPath.c_str(), (frame - musicStartFrame) / FRAMES_PER_SECOND);
}
