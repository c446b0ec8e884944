// play_frame.h -- one frame of play: all updates, the hit tests, then the layers bottom up.
#pragma once

void PlayFrame();
