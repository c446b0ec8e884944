// web_decoders_test.cpp -- the web build's decoders give what the desktop ones give: every picture
// in data/ through stb_image against libpng and SDL, and CP932 through the table against iconv.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "backends/web/decoders.h"
#include "platform/cp932.h"
#include "platform/picture_decode.h"

namespace {

// Runs each web decoder beside its desktop counterpart and expects the same result. The pictures
// in the source tree's data folder are compared pixel by pixel. CP932 text is compared as code
// points, first for each single byte and pair of bytes, then for random texts from a fixed seed. A
// folder that can't be opened gives an empty list, which the picture test turns into a failure.
std::vector<std::string> DataPictures() {
  std::vector<std::string> names;
  DIR* dir = opendir(VARNOX_SOURCE_DIR "/data");
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() > 4 && (name.ends_with(".png") || name.ends_with(".bmp"))) names.push_back(name);
  }
  closedir(dir);
  return names;
}

TEST(WebPictureDecoder, EveryDataPictureMatchesTheDesktopDecoder) {
  const std::vector<std::string> names = DataPictures();
  // With an empty list the loop would check nothing and the test would pass.
  ASSERT_GE(names.size(), 10u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string path = VARNOX_SOURCE_DIR "/data/" + name;
    DecodedPicture desktop, web;
    std::string error;
    const bool desktopRead = name.ends_with(".png") ? DecodePng(path.c_str(), &desktop, &error)
                                                     : DecodeBmp(path.c_str(), &desktop, &error);
    ASSERT_TRUE(desktopRead) << error;
    ASSERT_TRUE(StbDecodePicture(path.c_str(), &web, &error)) << error;
    // The sizes must agree before the pixels are compared, as both pictures are read with one
    // index.
    ASSERT_EQ(web.width, desktop.width);
    ASSERT_EQ(web.height, desktop.height);
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < web.pixels.size(); ++i)
      if (web.pixels[i] != desktop.pixels[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << "first at x " << first % web.width << " y " << first / web.width;
  }
}

TEST(WebPictureDecoder, MissingAndDamagedFilesFailWithAReason) {
  char damaged[] = "/tmp/varnox-web-damaged-XXXXXX";
  const int fd = mkstemp(damaged);
  ASSERT_GE(fd, 0);
  // The PNG signature and the start of an IHDR chunk that announces 13 bytes but breaks off after
  // the 4 of the width.
  const char truncatedPng[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10";
  // The data contains zero bytes, so its length comes from sizeof, less the closing null.
  ASSERT_EQ(write(fd, truncatedPng, sizeof truncatedPng - 1), ssize_t(sizeof truncatedPng - 1));
  close(fd);
  // The list needs a single element type, hence the cast of the char array.
  for (const char* path : {"/nonexistent/varnox.png", static_cast<const char*>(damaged)}) {
    DecodedPicture picture;
    std::string error;
    EXPECT_FALSE(StbDecodePicture(path, &picture, &error)) << path;
    EXPECT_FALSE(error.empty()) << path;
  }
  unlink(damaged);
}

std::vector<char32_t> Decoded(size_t (*decode)(const char*, char32_t*, size_t), const std::string& text,
                              size_t capacity) {
  std::vector<char32_t> out(capacity);
  // Shrinks the buffer to the count the decoder returned, so the comparison covers the number of
  // characters as well as their values.
  out.resize(decode(text.c_str(), out.data(), capacity));
  return out;
}

void ExpectSameDecoding(const std::string& text, size_t capacity) {
  EXPECT_EQ(Decoded(Cp932TableDecode, text, capacity), Decoded(Cp932Decode, text, capacity))
      << "capacity " << capacity << ", bytes " << ::testing::PrintToString(text);
}

TEST(WebCp932Decoder, EveryByteAndPairMatchesIconv) {
  // Byte 0 is left out because the decoders take a C string, which would end there.
  for (int b = 1; b < 256; ++b) {
    ExpectSameDecoding(std::string(1, char(b)), 4);
    for (int t = 1; t < 256; ++t) ExpectSameDecoding(std::string{char(b), char(t)}, 4);
  }
}

// Runs of lead bytes, bad trails and cut-off ends, and outputs too small for the text.
TEST(WebCp932Decoder, MixedTextsAndShortOutputsMatchIconv) {
  std::mt19937 random(932);
  std::uniform_int_distribution<int> byte(1, 255), length(1, 24);
  for (int i = 0; i < 20000; ++i) {
    std::string text(size_t(length(random)), '\0');
    for (char& c : text) c = char(byte(random));
    ExpectSameDecoding(text, 32);
    // 24 bytes get 13 places: enough for twelve two-byte characters, too few when many are single
    // bytes. Both decoders must then stop at the same point.
    ExpectSameDecoding(text, text.size() / 2 + 1);
  }
  // "データ読み込み中" as the game's loading text has it, and an empty text.
  ExpectSameDecoding("\x83\x66\x81\x5b\x83\x5e\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x92\x86", 32);
  ExpectSameDecoding("", 4);
}

}  // namespace
