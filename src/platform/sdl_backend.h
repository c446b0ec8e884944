// sdl_backend.h -- what the SDL backend's files share: window, pacing, input and audio groups.
#pragma once

#include <SDL2/SDL.h>

namespace sdl {

// Window (sdl_window.cpp).
void ToggleFullscreen();
void RedrawLastFrame();  // shows the last frame again, with the overlay as it is now

// The window manager (sdl_window_manager.cpp): false only when an X11 display runs none.
bool WindowManagerRunning(SDL_Window* window);

// Pacing (sdl_pacing.cpp). vsync: the renderer waits for a 60 Hz retrace on its own.
void PacingStart(bool vsync);
void PacingWait();     // before a paced present: waits for this frame's slot
void PacingPresented();  // after a paced present: books the frame, plans the next slot
void PacingRestart();  // after a pause: the next frame starts a fresh schedule

// Input (sdl_input.cpp).
void InputStart();
void InputStop();
void InputFrameDone();  // clears the presses latched since the last frame

// The X display (sdl_x11.cpp). WatchDisplayErrors comes before SDL_Init, WatchWindowEvents once
// the window is open. WindowLost: the window was destroyed by another client (event may be null).
void WatchDisplayErrors();
void WatchWindowEvents(SDL_Window* window);
bool WindowLost(const SDL_Event* event);

// Audio (sdl_audio.cpp). Opening never fails the game: without a device it plays silence.
void AudioStart();
void AudioStop();
void AudioPause(bool paused);
void AudioApplyVolumes();  // after the sound preferences changed

// The tests' virtual game controller (sdl_test_pad.cpp), driven by the file VARNOX_TEST_PAD names.
void TestPadStart();
void TestPadPoll();
void TestPadStop();

}  // namespace sdl
