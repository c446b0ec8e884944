// tune_render.cpp -- FluidSynth's file player driven offline, block by block, to the tune's end.
#include "tune_render.h"

#include <fluidsynth.h>

#include <memory>

namespace {

// Measured through SDL's disk driver: SDL_mixer's MIDI is exactly 1.2 times FluidSynth at gain 1.
constexpr double MIXER_SYNTH_GAIN = 1.2;
// Also the distance between two looks at the stop flag.
constexpr int BLOCK_FRAMES = 1024;
constexpr int MOST_SECONDS = 30 * 60;  // a tune longer than this is cut there

// Taking the free function as a template argument keeps the deleter stateless.
template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using Settings = std::unique_ptr<fluid_settings_t, Deleter<fluid_settings_t, delete_fluid_settings>>;
using Synth = std::unique_ptr<fluid_synth_t, Deleter<fluid_synth_t, delete_fluid_synth>>;
using Player = std::unique_ptr<fluid_player_t, Deleter<fluid_player_t, delete_fluid_player>>;

}  // namespace

bool RenderTune(const std::string& path, const std::string& soundfont, int rate,
                std::vector<int16_t>& stereo, std::string& why, const std::atomic<bool>& stop) {
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);  // its messages are not the player's
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  // The three owners are declared in order of dependence and destroyed in reverse, on every
  // return: player, then synthesizer, then settings.
  Settings settings(new_fluid_settings());
  if (!settings) return why = "no synthesizer settings", false;
  fluid_settings_setnum(settings.get(), "synth.sample-rate", rate);
  fluid_settings_setnum(settings.get(), "synth.gain", MIXER_SYNTH_GAIN);
  // With sample timing the player advances only as samples are synthesized, so the loop below sets
  // the pace. It must be set before the player is created.
  fluid_settings_setstr(settings.get(), "player.timing-source", "sample");  // offline: no clock
  fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
  Synth synth(new_fluid_synth(settings.get()));
  if (!synth) return why = "no synthesizer", false;
  // The 1 resets the channels' presets so that they use this soundfont.
  if (fluid_synth_sfload(synth.get(), soundfont.c_str(), 1) == FLUID_FAILED)
    return why = "cannot read the soundfont " + soundfont, false;
  Player player(new_fluid_player(synth.get()));
  if (!player || fluid_player_add(player.get(), path.c_str()) != FLUID_OK ||
      fluid_player_play(player.get()) != FLUID_OK)
    return why = "cannot play " + path, false;
  stereo.clear();
  std::vector<int16_t> block(size_t(BLOCK_FRAMES) * 2);
  // Counted in single samples, two per frame: at 48000 Hz this is 1800 * 48000 * 2 = 172800000.
  const size_t most = size_t(MOST_SECONDS) * size_t(rate) * 2;
  while (fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING && stereo.size() < most) {
    // Leaving here or on a synthesizer failure keeps the samples rendered so far in stereo, so the
    // caller must go by the return value.
    if (stop) return why = "stopped", false;
    // Both channels write into the same buffer, left from index 0 and right from 1, each in steps
    // of 2, which interleaves them.
    if (fluid_synth_write_s16(synth.get(), BLOCK_FRAMES, block.data(), 0, 2, block.data(), 1, 2) !=
        FLUID_OK)
      return why = "the synthesizer failed in " + path, false;
    // Blocks are appended whole, so the result can run past the tune's end or the limit by less
    // than one block.
    stereo.insert(stereo.end(), block.begin(), block.end());
  }
  return true;
}
