/*
 * Writes PNG files and checks them from outside, by their bytes. One test renders the demo scene
 * through RenderScreenshot and reads signature and size back from the file; the others cover a
 * refused size, an unwritable path and malformed pixel data, where the error text has to name the
 * problem. Parts that render are skipped when no off-screen context can be made.
 */
#include "platform/app/screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/app/demo_scene.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/png.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The process id in the name keeps test processes that run at once apart; the destructor removes
// the folder also when a failed ASSERT returns early.
class TempDir {
 public:
  TempDir() : _path(fs::temp_directory_path() / ("slimeline-test-" + std::to_string(::getpid()))) {
    fs::create_directories(_path);
  }
  ~TempDir() { fs::remove_all(_path); }
  fs::path operator/(const char* name) const { return _path / name; }

 private:
  fs::path _path;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Width and height from a PNG's header chunk.
std::pair<int, int> PngSize(const std::string& bytes) {
  auto be32 = [&](std::size_t at) {
    // Without the cast a byte of 0x80 or more would be negative where char is signed, and its sign
    // bits would spill over the others.
    return (static_cast<unsigned char>(bytes[at]) << 24) |
           (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) |
           static_cast<unsigned char>(bytes[at + 3]);
  };
  // A PNG starts with an 8-byte signature, then 4 bytes of chunk length and 4 of type, so the
  // width is at 16 and the height at 20. The bytes 00 00 00 5A give 90. The string needs at least
  // 24 bytes.
  return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

bool CanRenderOffscreen() {
  std::string error;
  return OffscreenContext::Create(error) != nullptr;
}

TEST(Screenshot, DemoSceneIsWrittenAsAPng) {
  if (!CanRenderOffscreen()) GTEST_SKIP() << "no off-screen GL context";
  TempDir dir;
  Scene scene;
  BuildDemoScene(scene);
  std::string error;
  const fs::path path = dir / "shot.png";
  Vec2 told(0.0f);
  ASSERT_TRUE(RenderScreenshot(scene,
                               {.path = path.string(),
                                .width = 90,
                                .height = 160,
                                .frames = 3,
                                .screenSize = [&](int w, int h) { told = Vec2(w, h); }},
                               error))
      << error;
  EXPECT_EQ(told, Vec2(90, 160));
  const std::string bytes = ReadFile(path);
  ASSERT_GT(bytes.size(), 100u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(PngSize(bytes), std::make_pair(90, 160));
  EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
}

TEST(Screenshot, BadSizeOrPathIsReportedWithTheFileName) {
  Scene scene;
  std::string error;
  EXPECT_FALSE(RenderScreenshot(scene, {.path = "x.png", .width = 0, .height = 10}, error));
  EXPECT_NE(error.find("0x10"), std::string::npos) << error;

  if (!CanRenderOffscreen()) GTEST_SKIP() << "no off-screen GL context";
  error.clear();
  const std::string path = "/nonexistent-dir/shot.png";
  EXPECT_FALSE(
      RenderScreenshot(scene, {.path = path, .width = 8, .height = 8, .frames = 1}, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
}

TEST(Png, MalformedImageIsRefusedAndOldFileKept) {
  TempDir dir;
  const fs::path path = dir / "keep.png";
  { std::ofstream(path) << "old"; }
  // 4 x 4 pixels of 4 bytes need 64 bytes; 10 are too few, and the refusal must leave the old file
  // as it was.
  ImageData image{.width = 4, .height = 4, .rgba = std::vector<std::uint8_t>(10, 0)};
  std::string error;
  EXPECT_FALSE(WritePng(path.string(), image, error));
  EXPECT_NE(error.find("keep.png"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(path), "old");

  image.rgba.assign(4 * 4 * 4, 200);
  ASSERT_TRUE(WritePng(path.string(), image, error)) << error;
  EXPECT_EQ(PngSize(ReadFile(path)), std::make_pair(4, 4));
}

}  // namespace
}  // namespace platform
