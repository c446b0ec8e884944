// platform.h -- the game's view of the game library: window, drawing, text, keys, sound, music.
//
// Handles are ints: 0 was never loaded, -1 failed to load, anything else is valid. Every operation
// ignores a handle that is not valid. After LibEnd every operation is a harmless no-op and
// ProcessMessage reports the end. Three backends implement the window side behind this header, each
// in its folder of src/backends/: sdl (the game), headless (the runner and the tests) and web (the
// browser), chosen at link time.
#pragma once

#include <cstdint>

#include "text_sizes.h"

constexpr int PLAY_BACK = 1;  // play once, in the background
constexpr int PLAY_LOOP = 3;  // repeat, in the background

// The keys the game reads, by the game's own key codes. These are not SDL's scan codes (the
// game's KEY_Z is SDL's Space): the backends map them onto the player's bindings.
enum GameKey : int {
  KEY_ESCAPE = 1,
  KEY_Z = 44,
  KEY_SPACE = 57,
  KEY_UP = 200,
  KEY_LEFT = 203,
  KEY_RIGHT = 205,
  KEY_DOWN = 208,
};

// Window and frame.
int ChangeWindowMode(int windowed);
int SetupScreen(int width, int height, int colorBits, int refreshRate);
int SetCaption(const char* text);
int LibInit();                     // -1 when no window can be shown
int LibEnd();                      // idempotent
int SelectBackBuffer(int target);  // -2: draw into the back buffer from now on
int ProcessMessage();              // non-zero once the window is closed or after LibEnd
int KeyDown(GameKey key);          // 1 while held (a tap since the last frame counts), else 0
unsigned MakeColor(int r, int g, int b);
int ClearBackBuffer();
int PresentFrame();                // shows the frame and paces the game at 60 steps a second
unsigned GetTickMs();              // milliseconds since some fixed point, for the random seed

// Pictures. Positions are top-left corners; transparent 1 skips black (0, 0, 0) pixels.
int LoadPicture(const char* path);
int LoadPictureTiles(const char* path, int total, int columns, int rows, int tileWidth,
                     int tileHeight, int* handles);
int BlitPicture(int x, int y, int handle, int transparent);
int BlitPictureRect(int x, int y, int srcX, int srcY, int width, int height, int handle,
                    int transparent, int mirrored);
int PlotPixel(int x, int y, unsigned color);
int SetBlend(int mode, int param);  // mode 0 opaque; mode 1 opacity param / 255

// Text, as code page 932 bytes, at the sizes of text_sizes.h.
int PrintText(int x, int y, const char* text, unsigned color, unsigned edgeColor);
int PrintTextF(int x, int y, unsigned color, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int SetTextSize(int size);

// Sound clips and music.
int LoadSoundClip(const char* path, int buffers);
int PlayClip(int handle, int playType, int restart);
int StopClip(int handle);
int PlayMidiFile(const char* path, int playType);
int StopMidiFile();
