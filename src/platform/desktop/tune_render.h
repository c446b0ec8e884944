// tune_render.h -- a MIDI tune rendered once into samples with FluidSynth, so that the desktop can
// start it at any point (a restored state's music goes on where that frame's was), as the page's
// pre-rendered tune can.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The tune at path, through soundfont, as interleaved signed 16-bit stereo at rate, at the level
// SDL_mixer's own MIDI player gives it (its synthesizer gain, 1.2), so the two sound the same.
// False with why when the file or the soundfont cannot be read, or when stop was set meanwhile.
bool RenderTune(const std::string& path, const std::string& soundfont, int rate,
                std::vector<int16_t>& stereo, std::string& why, const std::atomic<bool>& stop);
