// png_decode.cpp -- every PNG kind (palette, grey, alpha, 16-bit, interlaced) to 32-bit ARGB.
//
// libpng reports errors by longjmp, so the reading happens in ReadPng, a function with no C++
// objects of its own: everything it fills lives in a PngRead that the caller owns and cleans up.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/regular_file.h"
#include "platform/picture_decode.h"

namespace {

constexpr int PNG_SIGNATURE_BYTES = 8;
constexpr int BYTES_PER_PIXEL = 4;
constexpr png_alloc_size_t PNG_MAX_CHUNK_BYTES = 8 << 20;  // text and other side chunks

struct PngRead {
  FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_bytep bytes = nullptr;  // BGRA rows, malloc'd
  png_bytepp rows = nullptr;  // malloc'd
  uint32_t width = 0;
  uint32_t height = 0;
  char error[160] = {};
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
  snprintf(read->error, sizeof read->error, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}  // harmless chunk complaints stay quiet

// Reads the whole file into read->bytes. No destructors may live here: libpng longjmps out.
bool ReadPng(PngRead* read) {
  png_byte signature[PNG_SIGNATURE_BYTES];
  if (fread(signature, 1, sizeof signature, read->file) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0) {
    snprintf(read->error, sizeof read->error, "not a PNG file");
    return false;
  }
  read->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, read, OnPngError, OnPngWarning);
  if (!read->png) return false;
  read->info = png_create_info_struct(read->png);
  if (!read->info) return false;
  if (setjmp(png_jmpbuf(read->png))) return false;

  png_set_chunk_malloc_max(read->png, PNG_MAX_CHUNK_BYTES);
  png_init_io(read->png, read->file);
  png_set_sig_bytes(read->png, PNG_SIGNATURE_BYTES);
  png_read_info(read->png, read->info);
  // The header's sides, before libpng is asked to allocate anything for the pixels.
  if (!PictureSizeAllowed(png_get_image_width(read->png, read->info),
                          png_get_image_height(read->png, read->info))) {
    snprintf(read->error, sizeof read->error, "picture too large or damaged");
    return false;
  }
  png_set_expand(read->png);
  png_set_strip_16(read->png);
  png_set_gray_to_rgb(read->png);
  png_set_add_alpha(read->png, 0xff, PNG_FILLER_AFTER);
  png_set_bgr(read->png);
  png_set_interlace_handling(read->png);
  png_read_update_info(read->png, read->info);

  read->width = png_get_image_width(read->png, read->info);
  read->height = png_get_image_height(read->png, read->info);
  const size_t stride = png_get_rowbytes(read->png, read->info);
  if (stride != size_t(read->width) * BYTES_PER_PIXEL) {
    snprintf(read->error, sizeof read->error, "unexpected pixel layout");
    return false;
  }
  read->bytes = static_cast<png_bytep>(malloc(stride * read->height));
  read->rows = static_cast<png_bytepp>(malloc(sizeof(png_bytep) * read->height));
  if (!read->bytes || !read->rows) {
    snprintf(read->error, sizeof read->error, "out of memory");
    return false;
  }
  for (uint32_t y = 0; y < read->height; ++y) read->rows[y] = read->bytes + stride * y;
  png_read_image(read->png, read->rows);
  png_read_end(read->png, nullptr);
  return true;
}

}  // namespace

bool DecodePngStream(FILE* file, DecodedPicture* out, std::string* error) {
  PngRead read;
  read.file = file;
  const bool ok = ReadPng(&read);
  if (ok) {
    out->width = int(read.width);
    out->height = int(read.height);
    out->pixels.resize(size_t(read.width) * read.height);
    for (size_t i = 0; i < out->pixels.size(); ++i) {
      const png_bytep bgra = read.bytes + i * BYTES_PER_PIXEL;
      out->pixels[i] = uint32_t(bgra[3]) << 24 | uint32_t(bgra[2]) << 16 |
                       uint32_t(bgra[1]) << 8 | bgra[0];
    }
  } else {
    *error = read.error[0] ? read.error : "cannot be decoded";
  }
  if (read.png) png_destroy_read_struct(&read.png, read.info ? &read.info : nullptr, nullptr);
  free(read.rows);
  free(read.bytes);
  return ok;
}

bool DecodePng(const char* path, DecodedPicture* out, std::string* error) {
  FILE* file = OpenRegularFile(path, error);
  if (file == nullptr) return false;
  const bool ok = DecodePngStream(file, out, error);
  fclose(file);
  return ok;
}
