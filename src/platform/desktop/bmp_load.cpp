// bmp_load.cpp -- BMP files (core and info headers; 1, 4, 8, 16, 24, 32 bits) to 32-bit ARGB.
//
// Every size is read as this decoder uses it (the core header's sides unsigned, the info header's
// signed with a negative height for top-down rows) and checked against the picture limits and the
// file's own length before anything is allocated.
#include <algorithm>

#include "base/regular_file.h"
#include "platform/picture_decode.h"

namespace {

constexpr uint32_t CORE_HEADER = 12;  // 16-bit unsigned sides, 3-byte palette entries
constexpr uint32_t INFO_HEADER = 40;
constexpr uint32_t LARGEST_HEADER = 124;  // version 5
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t OPAQUE = 0xff000000u;

struct Reader {
  FILE* file;
  bool ok = true;
  uint32_t Bytes(int count) {
    uint8_t bytes[4] = {};
    if (fread(bytes, 1, size_t(count), file) != size_t(count)) ok = false;
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
  }
  uint32_t U32() { return Bytes(4); }
  uint16_t U16() { return uint16_t(Bytes(2)); }
  void Skip(long count) {
    if (count > 0 && fseek(file, count, SEEK_CUR) != 0) ok = false;
  }
};

// Where one channel sits in a packed pixel, worked out once per picture.
struct MaskChannel {
  uint32_t mask = 0;
  int shift = 0;
  int width = 0;
};

MaskChannel DescribeMask(uint32_t mask) {
  MaskChannel channel{mask, 0, 0};
  if (mask == 0) return channel;
  while (!((mask >> channel.shift) & 1)) ++channel.shift;
  while (channel.shift + channel.width < 32 && ((mask >> (channel.shift + channel.width)) & 1))
    ++channel.width;
  return channel;
}

// One channel of a packed pixel, widened to 8 bits by repeating its bits from the top.
uint32_t Channel(uint32_t pixel, const MaskChannel& channel) {
  if (channel.mask == 0) return 0;
  const uint32_t value = (pixel & channel.mask) >> channel.shift;
  if (channel.width >= 8) return value >> (channel.width - 8);
  uint32_t wide = 0;
  int filled = 0;
  for (; filled < 8; filled += channel.width) wide = wide << channel.width | value;
  return wide >> (filled - 8);
}

struct BmpHeader {
  int64_t width = 0;
  int64_t height = 0;  // always positive here; topDown says which row comes first
  bool topDown = false;
  int bits = 0;
  uint32_t compression = BI_RGB;
  uint32_t colorsUsed = 0;
  uint32_t masks[4] = {};  // red, green, blue, alpha
  MaskChannel channels[4];
  bool plainBgr = false;  // 24 bits stored blue, green, red: copied without masks
  bool paletteOf3 = false;
};

bool Fail(std::string* error, const char* why) {
  *error = why;
  return false;
}

bool ReadHeader(Reader& in, BmpHeader& h, uint32_t& dataOffset, std::string* error) {
  const uint16_t magic = in.U16();
  in.Skip(8);  // file size, reserved
  dataOffset = in.U32();
  const uint32_t headerSize = in.U32();
  if (!in.ok || magic != ('B' | 'M' << 8)) return Fail(error, "not a BMP file");
  if (headerSize == CORE_HEADER) {
    h.width = in.U16();
    h.height = in.U16();
    in.U16();  // planes
    h.bits = in.U16();
    h.paletteOf3 = true;
  } else if (headerSize >= INFO_HEADER && headerSize <= LARGEST_HEADER) {
    h.width = int32_t(in.U32());
    const int64_t height = int32_t(in.U32());
    h.topDown = height < 0;
    h.height = height < 0 ? -height : height;
    in.U16();  // planes
    h.bits = in.U16();
    h.compression = in.U32();
    in.Skip(12);  // image size, resolution
    h.colorsUsed = in.U32();
    in.Skip(4);  // important colours
    const uint32_t read = INFO_HEADER;
    if (h.compression == BI_BITFIELDS || headerSize > read) {
      // Masks sit in the larger headers, or just after the info header for bit fields.
      const int count = headerSize >= read + 16 ? 4 : 3;
      for (int i = 0; i < count; ++i) h.masks[i] = in.U32();
      const uint32_t consumed = read + 4 * count;
      if (headerSize > consumed) in.Skip(long(headerSize - consumed));
    }
    if (h.compression != BI_BITFIELDS) std::fill(h.masks, h.masks + 4, 0);
  } else {
    return Fail(error, "unsupported BMP header");
  }
  if (!in.ok) return Fail(error, "cut-off BMP header");
  if (!PictureSizeAllowed(h.width, h.height)) return Fail(error, "picture too large or damaged");
  const int b = h.bits;
  if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32)
    return Fail(error, "unsupported BMP depth");
  if (h.compression != BI_RGB && !(h.compression == BI_BITFIELDS && (b == 16 || b == 32)))
    return Fail(error, "unsupported BMP compression");
  if (h.masks[0] == 0 && h.masks[1] == 0 && h.masks[2] == 0) {
    if (b == 16) {
      h.masks[0] = 0x7c00, h.masks[1] = 0x03e0, h.masks[2] = 0x001f;
    } else {
      h.masks[0] = 0xff0000, h.masks[1] = 0xff00, h.masks[2] = 0xff;
      if (b == 32) h.masks[3] = OPAQUE;  // alpha only if some pixel has any, below
    }
  }
  for (int i = 0; i < 4; ++i) h.channels[i] = DescribeMask(h.masks[i]);
  h.plainBgr = b == 24 && h.masks[0] == 0xff0000 && h.masks[1] == 0xff00 && h.masks[2] == 0xff &&
               h.masks[3] == 0;
  return true;
}

bool ReadPalette(Reader& in, const BmpHeader& h, std::vector<uint32_t>& palette,
                 std::string* error) {
  if (h.bits > 8) return true;
  const uint32_t most = 1u << h.bits;
  const uint32_t count = h.colorsUsed ? h.colorsUsed : most;
  if (count > most) return Fail(error, "BMP palette too large");
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t bgr = h.paletteOf3 ? in.Bytes(3) : in.U32();
    palette.push_back(OPAQUE | (bgr & 0xffffff));
  }
  return in.ok || Fail(error, "cut-off BMP palette");
}

// One row of stored pixels to ARGB; false when an index lies outside the palette.
bool DecodeRow(const BmpHeader& h, const std::vector<uint32_t>& palette, const uint8_t* row,
               uint32_t* out) {
  if (h.plainBgr) {
    for (int64_t x = 0; x < h.width; ++x, row += 3)
      out[x] = OPAQUE | uint32_t(row[2]) << 16 | uint32_t(row[1]) << 8 | row[0];
    return true;
  }
  for (int64_t x = 0; x < h.width; ++x) {
    if (h.bits <= 8) {
      const int64_t bit = x * h.bits;
      const uint32_t index = (row[bit / 8] >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
      if (index >= palette.size()) return false;
      out[x] = palette[index];
      continue;
    }
    const uint8_t* p = row + x * (h.bits / 8);
    uint32_t pixel = p[0] | uint32_t(p[1]) << 8;
    if (h.bits >= 24) pixel |= uint32_t(p[2]) << 16;
    if (h.bits == 32) pixel |= uint32_t(p[3]) << 24;
    const uint32_t alpha = h.masks[3] ? Channel(pixel, h.channels[3]) : 0xff;
    out[x] = alpha << 24 | Channel(pixel, h.channels[0]) << 16 |
             Channel(pixel, h.channels[1]) << 8 | Channel(pixel, h.channels[2]);
  }
  return true;
}

}  // namespace

bool DecodeBmpStream(FILE* file, DecodedPicture* out, std::string* error) {
  const long start = ftell(file);
  if (start < 0 || fseek(file, 0, SEEK_END) != 0) return Fail(error, "cannot seek in the file");
  const int64_t fileBytes = ftell(file) - start;
  fseek(file, start, SEEK_SET);

  Reader in{file};
  BmpHeader h;
  uint32_t dataOffset = 0;
  std::vector<uint32_t> palette;
  if (!ReadHeader(in, h, dataOffset, error) || !ReadPalette(in, h, palette, error)) return false;
  const int64_t stride = (h.width * h.bits + 31) / 32 * 4;
  if (int64_t(dataOffset) + stride * h.height > fileBytes)
    return Fail(error, "cut-off BMP pixel data");
  if (fseek(file, start + long(dataOffset), SEEK_SET) != 0)
    return Fail(error, "cannot seek in the file");

  std::vector<uint8_t> row(size_t(stride) + 4);  // room to read a last partial pixel safely
  std::vector<uint32_t> pixels(size_t(h.width * h.height));
  for (int64_t stored = 0; stored < h.height; ++stored) {
    if (fread(row.data(), 1, size_t(stride), file) != size_t(stride))
      return Fail(error, "cut-off BMP pixel data");
    const int64_t y = h.topDown ? stored : h.height - 1 - stored;
    if (!DecodeRow(h, palette, row.data(), &pixels[size_t(y * h.width)]))
      return Fail(error, "BMP pixel outside its palette");
  }
  // A 32-bit picture without an alpha mask whose alpha bytes are all zero is opaque.
  if (h.bits == 32 && h.compression == BI_RGB) {
    bool anyAlpha = false;
    for (uint32_t p : pixels) anyAlpha |= (p >> 24) != 0;
    if (!anyAlpha)
      for (uint32_t& p : pixels) p |= OPAQUE;
  }
  out->width = int(h.width);
  out->height = int(h.height);
  out->pixels = std::move(pixels);
  return true;
}

bool DecodeBmp(const char* path, DecodedPicture* out, std::string* error) {
  FILE* file = OpenRegularFile(path, error);
  if (file == nullptr) return false;
  const bool ok = DecodeBmpStream(file, out, error);
  fclose(file);
  return ok;
}
