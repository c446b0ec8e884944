// sound.h -- the clip table's view for the trace.
#pragma once

// The file a sound handle came from, "0" for a handle never loaded and "-1" for a failed one.
const char* SoundName(int handle);
