// screenshot.cpp -- PNG screenshots through libpng's own write calls.
//
// libpng reports errors by longjmp, so the writing happens in WritePng, a function with no C++
// objects of its own.
#include "screenshot.h"

#include <png.h>

#include <csetjmp>
#include <vector>

#include "output_file.h"

namespace {

// Encodes ARGB pixels as an RGB PNG into an OutputFile. WriteScreenshot packs the pixels, opens
// the output and gives WritePng a PngWrite, which libpng also hands back to OnPngError as its
// error pointer. An error is copied there and longjmps into WritePng, which frees libpng's structs
// and returns false. Once opened, the output goes through OutputFinish whether or not the encoding
// worked.
struct PngWrite {
  FILE* file;
  const uint8_t* rgb;
  int width;
  int height;
  char error[160];
};

// libpng requires that this handler does not return. The message is copied before the jump, cut to
// 159 characters if longer.
void OnPngError(png_structp png, png_const_charp message) {
  auto* write = static_cast<PngWrite*>(png_get_error_ptr(png));
  snprintf(write->error, sizeof write->error, "%s", message);
  png_longjmp(png, 1);
}

// Replaces libpng's default handler, which would print warnings on standard error.
void OnPngWarning(png_structp, png_const_charp) {}

// No destructors may live here: libpng longjmps out.
bool WritePng(PngWrite* write) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, write, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // An error in a later libpng call comes back to this line with setjmp non-zero. Neither pointer
  // changes after setjmp, so both still hold good values for the cleanup.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, write->file);
  png_set_IHDR(png, info, png_uint_32(write->width), png_uint_32(write->height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < write->height; ++y)
    png_write_row(png, write->rgb + size_t(y) * size_t(write->width) * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteScreenshot(const std::string& path, const uint32_t* argb, int width, int height) {
  std::vector<uint8_t> rgb(size_t(width) * height * 3);
  // Alpha is dropped: 0xFF102030 becomes the bytes 10 20 30 in hex.
  for (size_t i = 0; i < size_t(width) * height; ++i) {
    rgb[i * 3] = uint8_t(argb[i] >> 16);
    rgb[i * 3 + 1] = uint8_t(argb[i] >> 8);
    rgb[i * 3 + 2] = uint8_t(argb[i]);
  }
  OutputFile out;
  std::string error;
  if (!OutputOpen(out, path, "cannot write the screenshot", error)) {
    fprintf(stderr, "varnox-sim: %s\n", error.c_str());
    return false;
  }
  PngWrite write{out.stream, rgb.data(), width, height, {}};
  // The error text starts zeroed, so it stays empty when libpng failed without calling OnPngError.
  if (!WritePng(&write)) OutputFail(out, write.error[0] ? write.error : "libpng failed");
  return OutputFinish(out);
}
