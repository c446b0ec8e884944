// audio.cpp -- the mixer: the device (or a silent stand-in), wave clips on channels, MIDI music.
//
// The music plays with the soundfont the game's levels were measured with, TimGM6mb, when it is
// installed (unless SDL_SOUNDFONTS asks for another); the gains of music and effects were chosen
// from measurements through the disk driver, and a limiter on the final mix keeps every sample
// below full scale.
//
// Each tune is also rendered once into samples on a thread of its own, from its first play on, with
// the same soundfont: a restored state's tune plays on from that frame's point out of the samples
// (SDL_mixer cannot seek in MIDI). Until its samples are there it starts from its beginning.
#include <SDL2/SDL_mixer.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/desktop/sound_check.h"
#include "platform/desktop/tune_render.h"
#include "platform/window/mix_limiter.h"
#include "platform/window/preferences.h"
#include "sdl_backend.h"

namespace {

constexpr int AUDIO_RATE = 44100;
constexpr int AUDIO_CHANNELS = 2;  // stereo
constexpr int AUDIO_CHUNK_FRAMES = 1024;
constexpr int MAX_MIXER_CHANNELS = 256;
constexpr char PINNED_SOUNDFONT[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// Mixer volumes at the levels' 100 %, from measurements through the disk driver. At full volume
// the tune clips with either soundfont; these put its peak near -4 dBFS (RMS about -20 dBFS):
// TimGM6mb at 56 peaks at -4.1 dBFS, FluidR3 (about 9 dB louder, and the cautious choice for any
// other soundfont) at 20 at -3.9 dBFS. The effects' own peaks are at -3.2 dBFS; at 64 the boss
// fight's overlapping effects reached an RMS of -13 dBFS with 4 % of samples past the limiter's
// knee; at 48 a single explosion still peaks near -12 dBFS and the fight is close to the tune.
constexpr int MUSIC_GAIN_TIMGM6MB = 56;
constexpr int MUSIC_GAIN_OTHER = 20;
constexpr int EFFECTS_GAIN = 48;

bool mixerOpen = false;
int allocatedChannels = 0;
std::vector<Mix_Chunk*> clips;                  // clip id i + 1
std::map<std::string, Mix_Music*> tunes;        // nullptr: the file could not be read
bool pausedForFocus = false;
int musicGain = MUSIC_GAIN_OTHER;
std::string soundfontPlaying;  // the file SDL_mixer's MIDI plays with ("": its own choice)

// A tune's samples, rendered on a thread of their own; ready once the thread is done.
struct RenderedTune {
  std::vector<int16_t> stereo;
  std::atomic<bool> ready{false};
  std::thread renderer;
};
std::map<std::string, std::unique_ptr<RenderedTune>> rendered;

// The samples playing through the music hook (null: none), read on the audio thread.
std::atomic<bool> stopRendering{false};
std::atomic<int> musicVolume{0};  // Mix_VolumeMusic's, for the hook
std::mutex hookMutex;
const RenderedTune* hookTune = nullptr;
size_t hookAt = 0;  // the next sample
std::atomic<bool> hookPaused{false};

void RenderLater(const std::string& path) {
  if (soundfontPlaying.empty() || rendered.count(path)) return;
  auto& tune = rendered[path];
  tune = std::make_unique<RenderedTune>();
  tune->renderer = std::thread([path, font = soundfontPlaying, into = tune.get()] {
    std::string why;
    if (RenderTune(path, font, AUDIO_RATE, into->stereo, why, stopRendering))
      into->ready = true;
    else if (!stopRendering)
      fprintf(stderr, "varnox: the music cannot be started midway: %s\n", why.c_str());
  });
}

// SDL_mixer's music hook: the rendered samples at the music's volume; the effects mix over them.
void SDLCALL PlayRendered(void*, Uint8* stream, int bytes) {
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  const size_t wanted = size_t(bytes) / sizeof(int16_t);
  std::lock_guard lock(hookMutex);
  const int volume = musicVolume;
  for (size_t i = 0; i < wanted; ++i) {
    int32_t sample = 0;
    if (hookTune != nullptr && !hookPaused && hookAt < hookTune->stereo.size())
      sample = hookTune->stereo[hookAt++] * volume / MIX_MAX_VOLUME;
    out[i] = int16_t(sample);
  }
}

void StopRendered() {
  Mix_HookMusic(nullptr, nullptr);
  std::lock_guard lock(hookMutex);
  hookTune = nullptr;
}

// The first file of a colon-separated list of soundfonts that exists, with its links followed.
std::string FirstSoundfont(const char* list) {
  std::string paths = list != nullptr ? list : "";
  for (size_t start = 0; start <= paths.size();) {
    size_t end = paths.find(':', start);
    if (end == std::string::npos) end = paths.size();
    char resolved[PATH_MAX];
    if (end > start && realpath(paths.substr(start, end - start).c_str(), resolved) != nullptr)
      return resolved;
    start = end + 1;
  }
  return "";
}

// Pins TimGM6mb unless SDL_SOUNDFONTS names the player's choice; the music's gain follows the
// soundfont that plays.
void ChooseSoundfont() {
  const char* asked = getenv("SDL_SOUNDFONTS");
  if ((asked == nullptr || asked[0] == '\0') && access(PINNED_SOUNDFONT, R_OK) == 0)
    Mix_SetSoundFonts(PINNED_SOUNDFONT);
  const std::string playing = FirstSoundfont(Mix_GetSoundFonts());
  soundfontPlaying = playing;
  musicGain = playing.find("TimGM6mb") != std::string::npos ? MUSIC_GAIN_TIMGM6MB
                                                            : MUSIC_GAIN_OTHER;
}

// The mixer's output format, read once before the limiter is installed.
Uint16 mixFormat = 0;

void SDLCALL LimitFinalMix(void*, Uint8* stream, int bytes) {
  if (bytes <= 0) return;
  if (mixFormat == AUDIO_S16SYS)
    LimitSamples(reinterpret_cast<int16_t*>(stream), size_t(bytes) / sizeof(int16_t));
  else if (mixFormat == AUDIO_F32SYS)
    LimitSamples(reinterpret_cast<float*>(stream), size_t(bytes) / sizeof(float));
}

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
  pausedForFocus = false;
  if (!mixerOpen) return;
  ChooseSoundfont();
  AudioApplyVolumes();
  if (Mix_QuerySpec(nullptr, &mixFormat, nullptr)) Mix_SetPostMix(LimitFinalMix, nullptr);
}

void AudioApplyVolumes() {
  if (!mixerOpen) return;
  const SoundPreferences& levels = GetSoundPreferences();
  musicVolume = musicGain * levels.music / VOLUME_MAX;
  Mix_VolumeMusic(musicVolume);
  Mix_MasterVolume(EFFECTS_GAIN * levels.effects / VOLUME_MAX);
}

void AudioStop() {
  if (mixerOpen) {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    StopRendered();
  }
  stopRendering = true;
  for (auto& [path, tune] : rendered) tune->renderer.join();
  rendered.clear();
  stopRendering = false;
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
  hookPaused = paused;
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
  StopRendered();
  Mix_HaltMusic();
  if (Mix_Music* tune = Tune(path)) {
    Mix_PlayMusic(tune, 1);
    RenderLater(path);
  }
}

void PlayMusicFrom(const char* path, double seconds) {
  if (!mixerOpen || path == nullptr) return;
  auto found = rendered.find(path);
  if (seconds <= 0 || found == rendered.end() || !found->second->ready) {
    PlayMusic(path);
    return;
  }
  Mix_HaltMusic();
  const size_t at = size_t(seconds * AUDIO_RATE) * AUDIO_CHANNELS;
  {
    std::lock_guard lock(hookMutex);
    hookTune = found->second.get();
    hookAt = at;
  }
  Mix_HookMusic(PlayRendered, nullptr);
}

void StopMusic() {
  if (!mixerOpen) return;
  StopRendered();
  Mix_HaltMusic();
}

}  // namespace backend
