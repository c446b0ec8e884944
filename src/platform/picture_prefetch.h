// picture_prefetch.h -- the pictures of a data folder decoded on worker threads ahead of their
// loading, so that start-up waits for the slowest file rather than for all of them in turn.
#pragma once

#include <string>

#include "picture_decode.h"

enum class PictureFormat { Png, Bmp };

// Decodes one file as the given format, with the same result and error as the decoder itself.
// The first call for a folder starts decoding that folder's other PNG and BMP files in the
// background; a later call takes its file from there when the file has not changed since.
bool DecodePicture(const char* path, PictureFormat format, DecodedPicture* out,
                   std::string* error);

// Starts decoding a folder's pictures now, before the first load asks for one of them, so that
// the decoding overlaps the rest of start-up (the font search, the window). Paths inside it are
// named as folder + "/" + file, as the loads will name them.
void PrefetchPictureFolder(const std::string& folder);
