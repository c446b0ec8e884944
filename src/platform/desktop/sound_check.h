// sound_check.h -- checking wave clips and MIDI tunes before either backend takes them, so a bad
// file gets the same one line in the window build and in the headless runner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A RIFF wave with a fmt chunk the mixer plays (PCM 8/16/24/32-bit or float 32/64-bit, 1 to 8
// channels) and a data chunk of at least one whole sample frame inside the file.
bool CheckWave(const uint8_t* data, size_t size, std::string* error);

// A standard MIDI file: an MThd header, as many MTrk chunks as it declares, each a well-formed
// event list ending in End of Track, with at least one note between them.
bool CheckMidi(const uint8_t* data, size_t size, std::string* error);

// Reads a sound clip's file into *bytes and checks it; on failure prints
// "varnox: cannot load sound PATH: REASON" and returns false.
bool ReadSoundClipFile(const char* path, std::vector<uint8_t>* bytes);

// Reads and checks a tune; on failure prints "varnox: cannot load music PATH: REASON".
bool CheckMusicFile(const char* path);
