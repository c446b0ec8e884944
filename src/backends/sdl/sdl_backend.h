// sdl_backend.h -- what the SDL backend's files share: window, pacing, input and audio groups.
#pragma once

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>

namespace sdl {

// Window (window.cpp).
void ToggleFullscreen();
void RedrawLastFrame();  // shows the last frame again, with the overlay as it is now
void SetRotation(int degrees);  // turns the shown picture (rotation.h), reshaping the window
void SetWindowScale(int scale);  // the window at scale x the picture (0: the largest that fits)
int LargestWindowScale();        // the largest whole scale that fits the display

// The window manager (window_manager.cpp): false only when an X11 display runs none.
bool WindowManagerRunning(SDL_Window* window);

// Presenting without a GPU (present.cpp). The renderer is kept where a GPU may draw; where
// none can (no GPU device, or the renderer draws on the CPU) we scale the frame into the window's
// surface, or, where the display is reached without shared memory, the X server scales it
// (server_scale.cpp). VARNOX_PRESENT=gpu, server, cpu (our own upscale) or probe (make the
// renderer, ask what draws) overrides the choice (window.cpp).
bool AnyGpuDevice();                      // a device node through which a GPU is driven
bool DrawsOnCpu(SDL_Renderer* renderer);  // llvmpipe, softpipe, swrast or SDL's own
bool SurfaceStart(SDL_Window* window);    // false when the surface cannot take our pixels
void SurfaceDraw(SDL_Window* window, const uint32_t* pixels, int width, int height);
void SurfaceShow(SDL_Window* window);

// The X server's scaling (server_scale.cpp): false when the display cannot do it. Draw hands
// over a frame, Show puts it on the window (and paints the borders, when asked).
bool ServerScaleSavesCopies(SDL_Window* window);  // no shared memory with the X server
bool ServerScaleStart(SDL_Window* window, int frameWidth, int frameHeight);
void ServerScaleStop();
void ServerScaleDraw(const uint32_t* pixels);
void ServerScaleShow(int windowWidth, int windowHeight, bool paintBorders);

// What goes to the window (redraw.cpp): a frame unlike the last one sent, or any frame once
// the window lost its pixels. FrameIsNew remembers the frame when it says yes.
void RedrawNeeded();
bool RedrawPending();
bool FrameIsNew(const uint32_t* frame, size_t count);

// Pacing (pacing.cpp). vsync: the renderer waits for a 60 Hz retrace on its own. The input is
// read late unless the display preferences say otherwise. VARNOX_FPS_LOG=1 logs the steps a second
// and the frames presented after their deadline.
void PacingStart(bool vsync);
void PacingStop();
bool PacingByVsync();
void PacingBeforeInput();  // at a frame's start, before its events: waits to read them late
void PacingPresentStarts();  // a paced frame's presentation begins (overlay, compare, send)
void PacingWait();         // before a paced present: waits for this frame's slot (input read early)
void PacingPresented(bool sent);  // after a paced present: books the frame, plans the next slot
void PacingRestart();
void PacingSlowStep(int presents);  // a step shown slowed, for presents presents (the FPS log)      // after a pause: the next frame starts a fresh schedule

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
