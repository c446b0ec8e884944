// sdl_backend.h -- what the SDL backend's files share: window, pacing, input and audio groups.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

namespace sdl {

// Window (window.cpp).
void ToggleFullscreen();
void RedrawLastFrame();  // shows the last frame again, with the overlay as it is now
void SetRotation(int degrees);  // turns the shown picture (rotation.h), reshaping the window

// The window manager (window_manager.cpp): false only when an X11 display runs none.
bool WindowManagerRunning(SDL_Window* window);

// Presenting without a GPU (present.cpp). The renderer is kept where a GPU may draw; where
// none can (no GPU device, or the renderer draws on the CPU) the frame is scaled by us into the
// window's surface. VARNOX_PRESENT=gpu, cpu or probe (make the renderer, ask what draws) overrides
// the choice.
enum class PresentChoice { Renderer, TryRenderer, Surface };
PresentChoice ChoosePresenter();
bool DrawsOnCpu(SDL_Renderer* renderer);  // llvmpipe, softpipe, swrast or SDL's own
bool SurfaceStart(SDL_Window* window);    // false when the surface cannot take our pixels
void SurfaceDraw(SDL_Window* window, const uint32_t* pixels, int width, int height);
void SurfaceShow(SDL_Window* window);

// Pacing (pacing.cpp). vsync: the renderer waits for a 60 Hz retrace on its own.
void PacingStart(bool vsync);
void PacingWait();     // before a paced present: waits for this frame's slot
void PacingPresented();  // after a paced present: books the frame, plans the next slot
void PacingRestart();  // after a pause: the next frame starts a fresh schedule

// The window's identity for the desktop (identity.cpp).
void SetWindowIcon(SDL_Window* window);  // the game's icon, from the picture built in

// A hang-up ends the game as SIGTERM does (hang_up.cpp): after SDL_Init, and before SDL_Quit.
void QuitOnHangUp();
void StopQuitOnHangUp();

// Input (input.cpp).
void InputStart();
void InputStop();
void InputFrameDone();  // clears the presses latched since the last frame

// The X display (x11_errors.cpp). WatchDisplayErrors comes before SDL_Init, WatchWindowEvents once
// the window is open. WindowLost: the window was destroyed by another client (event may be null).
void WatchDisplayErrors();
void WatchWindowEvents(SDL_Window* window);
bool WindowLost(const SDL_Event* event);

// Audio (audio.cpp). Opening never fails the game: without a device it plays silence.
void AudioStart();
void AudioStop();
void AudioPause(bool paused);
void AudioApplyVolumes();  // after the sound preferences changed

// The tests' virtual game controller (test_pad.cpp), driven by the file VARNOX_TEST_PAD names.
void TestPadStart();
void TestPadPoll();
void TestPadStop();

}  // namespace sdl
