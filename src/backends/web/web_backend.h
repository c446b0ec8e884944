// web_backend.h -- what the web backend's files share: the scripted mode, pacing and input groups,
// and the functions of the page's JS library (web/varnox_library.js) they call.
#pragma once

#include <cstdint>

namespace web {

// Scripted mode (script.cpp): keys from a keys file, a fixed seed, a frame limit and frames
// kept for the page, all asked for by the page. Reads the page's request; false on a bad one.
bool ScriptStart();
bool Scripted();
bool ScriptedKeyHeld(int frame, int scanCode);
bool ScriptedFrameAllowed(int frame);  // the frame limit: false once it has passed
uint32_t ScriptedTicks();
void ScriptedFrameShown(int frame);  // keeps the frame if asked for; lets the page run now and then

// Pacing (pacing.cpp): after a paced present, waits for the next of 60 steps a second.
void PaceFrame();

// Input (input.cpp).
void InputFrameDone();  // clears the presses latched since the last frame

}  // namespace web

// The JS library. Strings are UTF-8; paths are the game's own ("./data/b.wav").
extern "C" {
int varnox_canvas_open(int width, int height, const char* caption);
void varnox_canvas_close();
void varnox_canvas_show(const uint8_t* rgba, int width, int height);
void varnox_game_ended(int status);

int varnox_pump();  // reads the gamepads; 0 would end the game (the page never asks it)
int varnox_key_held(int scanCode);
void varnox_keys_frame_done();
int varnox_take_step();  // 1 when a step is due now (and counts it)
void varnox_wait_step();  // sleeps (asynchronously) until a step is due, then counts it

int varnox_audio_load(const char* path);  // clip id > 0, or -1 when the file is no wave
void varnox_audio_play(int clipId, int channel, int loop);
void varnox_audio_halt(int channel);
void varnox_music_play(const char* path);
void varnox_music_stop();

int varnox_script_param(const char* name, char* out, int capacity);  // length, or -1 when absent
void varnox_script_frame(int frame, int keep);  // the frame reached; keep: store its pixels
}
