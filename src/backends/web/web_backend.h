// web_backend.h -- what the web backend's files share: the page's parameters, the scripted mode,
// presenting, pacing and input groups, and the functions of the page's JS library
// (src/backends/web/varnox_library.js) they call.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

// What the page queues besides keys (below 256).
constexpr int PRESS_PAD = 256;
constexpr int PRESS_FOCUS_LOST = 512;

namespace web {

// The page's parameters for the game (script.cpp): false when the page gave none of that name.
// One longer than the game reads is refused whole, said on standard error, and counted as not
// given; ParamRefused then tells the page's request cannot run.
bool PageParam(const char* name, std::string& value);
bool ParamRefused();

// Scripted mode (script.cpp): keys from a keys file, a fixed seed, a frame limit and frames
// kept for the page, all asked for by the page. Reads the page's request; false on a bad one.
bool ScriptStart();
bool Scripted();  // the page's own keys, pad and pauses are not heard
void ScriptedFrameShown(int frame);  // tells the page; lets it run now and then
bool FrameKept(int frame);  // the page asked for this frame's pixels (keep=, in any mode)

// Presenting (present.cpp): which paced presents are not drawn: a replay running ahead to the
// game it is watched from (unheard too), and some at 2x or 4x.
bool PresentSkipped(int frame);

// Pacing (pacing.cpp): after a paced present, waits for the next of 60 steps a second.
void PaceFrame();

// Input (input.cpp).
void InputStart();      // binds the page's keys as the player's bindings say
void InputFrameDone();  // clears the presses latched since the last frame
void RedrawLastFrame();  // window.cpp: the last frame again, with the overlay as it is now

}  // namespace web

// The JS library. Strings are UTF-8; paths are the game's own ("./data/b.wav").
extern "C" {
int varnox_canvas_open(int width, int height, const char* caption);
void varnox_canvas_close();
void varnox_canvas_show(const uint8_t* rgba, int width, int height);
void varnox_game_ended(int status);

int varnox_pump();  // reads the gamepads; 0 would end the game (the page never asks it)
int varnox_next_press();  // the oldest press not yet taken: a key, PRESS_PAD + button, or 0
int varnox_key_held(int hidCode);
int varnox_pad_button_held(int button);
int varnox_pad_axis_beyond(int axis, int sign);  // a stick pushed past the dead zone
void varnox_keys_use(int hidCode);  // the page keeps this key from the browser
void varnox_keys_frame_done();
void varnox_paused(int paused);  // sound stops or goes on; the pacer starts afresh
void varnox_volumes(int music, int effects);  // 0 to 100 each
int varnox_take_step();  // 1 when a step is due now (and counts it)
void varnox_wait_step();  // sleeps (asynchronously) until a step is due, then counts it

int varnox_audio_load(const char* path);  // clip id > 0, or -1 when the file is no wave
void varnox_audio_play(int clipId, int channel, int loop);
void varnox_audio_halt(int channel);
void varnox_music_play(const char* path, double seconds);  // from that many seconds in
void varnox_music_stop();
void varnox_audio_mute(int muted);  // all sound silent (sources still run) or heard again

void varnox_settings_changed(const char* text);  // the page stores the settings' new text
// A game of the run ended: the run's replay so far, the replay for the score board ("" for none),
// the game's number in the run, ship, score and end, and whether it counts as a score (not quit,
// no practice). Returns its place among the ship's best scores the page keeps (from 1; 0 not
// among them; -1 not known).
int varnox_game_finished(const char* replay, const char* boardReplay, int game, int ship,
                         int score, const char* end, int counts);
// The front end's lists from what the page keeps: "scores" (arg: the ship), "replays", "replay"
// (arg: its id), "delete" (arg: its id; "1" when deleted). A malloc'd text, or null for none.
char* varnox_page_text(const char* what, const char* arg);
// The board's top 10 of ship for period ("week", "all"), asked of the page; it answers through
// the game's varnox_board_answer(asked, lines, problem).
void varnox_board_top(int asked, int ship, const char* period);
// A choice of the shell's ended the run: the run the page starts next (NextLaunch's fields).
void varnox_next_launch(int kind, int ship, const char* replay, int game, int practice, int boss);
void varnox_took_over();  // the replay watched is now the player's game

int varnox_script_param(const char* name, char* out, int capacity);  // length, or -1 when absent
void varnox_script_frame(int frame);  // the scripted run reached the frame
void varnox_keep_frame(int frame, const uint8_t* rgba, int width, int height);
}
