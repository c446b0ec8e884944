// sdl_audio.cpp -- the mixer: the device (or a silent stand-in), wave clips on channels, MIDI music.
#include <SDL2/SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "backend.h"
#include "sdl_backend.h"
#include "sound_check.h"

namespace {

constexpr int AUDIO_RATE = 44100;
constexpr int AUDIO_CHANNELS = 2;  // stereo
constexpr int AUDIO_CHUNK_FRAMES = 1024;
constexpr int MAX_MIXER_CHANNELS = 256;
// SDL_mixer turns full music volume into a FluidSynth gain that can drive a tune into clipping;
// at half volume the tune peaks near -4 dBFS with the TimGM6mb soundfont, level with the effects.
constexpr int MUSIC_VOLUME = MIX_MAX_VOLUME / 2;

bool mixerOpen = false;
int allocatedChannels = 0;
std::vector<Mix_Chunk*> clips;                  // clip id i + 1
std::map<std::string, Mix_Music*> tunes;        // nullptr: the file could not be read
bool pausedForFocus = false;

bool OpenMixer() {
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
         Mix_OpenAudio(AUDIO_RATE, AUDIO_S16LSB, AUDIO_CHANNELS, AUDIO_CHUNK_FRAMES) == 0;
}

// No device: SDL's dummy driver keeps the mixer (and so the game's timing of sounds) running.
void OpenSilentMixer(const char* why) {
  fprintf(stderr, "varnox: no audio device (%s); playing without sound\n", why);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);  // beats the env
  mixerOpen = OpenMixer();
}

// Where a sound server or a sound card would show itself. Only when none of them is there does
// the game skip SDL's own search: that search fails slowly (its ALSA backend takes 100 ms to stop).
bool NothingCouldPlay() {
  if (getenv("SDL_AUDIODRIVER") || getenv("PULSE_SERVER") || getenv("AUDIODEV")) return false;
  std::error_code error;
  namespace fs = std::filesystem;
  if (const char* runtime = getenv("XDG_RUNTIME_DIR")) {
    const fs::path dir(runtime);
    if (fs::exists(dir / "pulse" / "native", error) || fs::exists(dir / "pipewire-0", error))
      return false;
  }
  if (fs::exists("/run/pulse/native", error) || fs::exists("/dev/dsp", error)) return false;
  for (const auto& entry : fs::directory_iterator("/dev/snd", error))
    if (entry.path().filename().string().rfind("pcm", 0) == 0) return false;
  for (const auto& entry : fs::directory_iterator("/dev/shm", error))
    if (entry.path().filename().string().rfind("jack", 0) == 0) return false;
  return true;
}

bool ReserveChannel(int channel) {
  if (!mixerOpen || channel < 0 || channel >= MAX_MIXER_CHANNELS) return false;
  if (channel >= allocatedChannels) allocatedChannels = Mix_AllocateChannels(channel + 1);
  return channel < allocatedChannels;
}

Mix_Music* Tune(const char* path) {
  auto found = tunes.find(path);
  if (found != tunes.end()) return found->second;
  // Each load re-reads the soundfont, so a tune is loaded once and kept.
  // The shared check names a bad file itself, the same way as the headless backend does.
  Mix_Music* tune = nullptr;
  if (CheckMusicFile(path)) {
    tune = Mix_LoadMUS(path);
    if (tune == nullptr)
      fprintf(stderr, "varnox: cannot load music %s: %s\n", path, Mix_GetError());
  }
  tunes[path] = tune;
  return tune;
}

}  // namespace

namespace sdl {

void AudioStart() {
  Mix_Init(MIX_INIT_MID);
  if (NothingCouldPlay()) {
    OpenSilentMixer("no sound card or sound server found");
  } else {
    mixerOpen = OpenMixer();
    if (!mixerOpen) OpenSilentMixer(Mix_GetError());
  }
  allocatedChannels = mixerOpen ? Mix_AllocateChannels(-1) : 0;
  if (mixerOpen) Mix_VolumeMusic(MUSIC_VOLUME);
  pausedForFocus = false;
}

void AudioStop() {
  if (mixerOpen) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  for (Mix_Chunk* clip : clips)
    if (clip != nullptr) Mix_FreeChunk(clip);
  clips.clear();
  for (auto& [path, tune] : tunes)
    if (tune != nullptr) Mix_FreeMusic(tune);
  tunes.clear();
  if (mixerOpen) Mix_CloseAudio();
  mixerOpen = false;
  allocatedChannels = 0;
  Mix_Quit();
}

void AudioPause(bool paused) {
  if (!mixerOpen || paused == pausedForFocus) return;
  pausedForFocus = paused;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

}  // namespace sdl

namespace backend {

int LoadClip(const char* path) {
  std::vector<uint8_t> bytes;
  if (!ReadSoundClipFile(path, &bytes) || !mixerOpen) return -1;
  SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  Mix_Chunk* clip = file ? Mix_LoadWAV_RW(file, 1) : nullptr;
  if (clip == nullptr) {
    fprintf(stderr, "varnox: cannot load sound %s: %s\n", path, SDL_GetError());
    return -1;
  }
  clips.push_back(clip);
  return int(clips.size());
}

void PlayOnChannel(int clipId, int channel, bool loop) {
  if (clipId < 1 || clipId > int(clips.size()) || !ReserveChannel(channel)) return;
  Mix_PlayChannel(channel, clips[clipId - 1], loop ? -1 : 0);
}

void HaltChannel(int channel) {
  if (mixerOpen && channel >= 0 && channel < allocatedChannels) Mix_HaltChannel(channel);
}

void PlayMusic(const char* path) {
  if (!mixerOpen || path == nullptr) return;
  Mix_HaltMusic();
  if (Mix_Music* tune = Tune(path)) Mix_PlayMusic(tune, 1);
}

void StopMusic() {
  if (mixerOpen) Mix_HaltMusic();
}

}  // namespace backend
