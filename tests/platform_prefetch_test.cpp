// platform_prefetch_test.cpp -- pictures decoded ahead give what decoding them then would: a file
// changed after the folder was read is decoded again, and odd entries of the folder are passed by.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/picture_prefetch.h"

namespace {

namespace fs = std::filesystem;

DecodedPicture Direct(const std::string& path) {
  DecodedPicture picture;
  std::string error;
  EXPECT_TRUE(DecodePng(path.c_str(), &picture, &error)) << error;
  return picture;
}

TEST(PicturePrefetch, SameResultsAndFreshFiles) {
  const fs::path folder = testing::TempDir() + "varnox_prefetch_" + std::to_string(getpid());
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file("data/zanki.png", folder / "a.png");
  fs::copy_file("data/title.png", folder / "b.png");
  fs::copy_file("data/bullet.png", folder / "c.png");
  fs::create_directory(folder / "d.png");                    // a folder with a picture's name
  ASSERT_EQ(mkfifo((folder / "e.png").c_str(), 0600), 0);  // would block whoever opens it
  std::ofstream(folder / "f.png") << "not a picture";

  DecodedPicture picture;
  std::string error;
  ASSERT_TRUE(DecodePicture((folder / "a.png").c_str(), PictureFormat::Png, &picture, &error));
  EXPECT_EQ(picture.pixels, Direct("data/zanki.png").pixels);

  // b.png changes after the folder was read: its new contents count.
  fs::copy_file("data/chara_.png", folder / "b.png", fs::copy_options::overwrite_existing);
  ASSERT_TRUE(DecodePicture((folder / "b.png").c_str(), PictureFormat::Png, &picture, &error));
  EXPECT_EQ(picture.pixels, Direct("data/chara_.png").pixels);

  ASSERT_TRUE(DecodePicture((folder / "c.png").c_str(), PictureFormat::Png, &picture, &error));
  EXPECT_EQ(picture.pixels, Direct("data/bullet.png").pixels);

  // A damaged file fails with the decoder's own reason, prefetched or not.
  std::string direct;
  DecodedPicture unused;
  EXPECT_FALSE(DecodePng((folder / "f.png").c_str(), &unused, &direct));
  EXPECT_FALSE(DecodePicture((folder / "f.png").c_str(), PictureFormat::Png, &picture, &error));
  EXPECT_EQ(error, direct);
  fs::remove_all(folder);
}

}  // namespace
