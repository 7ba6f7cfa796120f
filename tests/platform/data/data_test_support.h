#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "platform/data/asset_store.h"
#include "platform/data/data_error.h"
#include "platform/data/registry.h"

namespace platform::test {

// A content folder of its own in the temp directory, removed afterwards.
class TempContent {
 public:
  TempContent() {
    std::random_device random;
    _root = std::filesystem::temp_directory_path() /
            ("slimeline-data-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(_root / "content");
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;
  ~TempContent() {
    std::error_code ec;
    std::filesystem::remove_all(_root, ec);
  }

  // The content folder.
  std::filesystem::path Dir() const { return _root / "content"; }
  // The folder that holds it, for files that must stay outside.
  std::filesystem::path Outside() const { return _root; }

  void Write(std::string_view relative, std::string_view text) const {
    const std::filesystem::path file = Dir() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // How files of this folder appear in messages.
  std::string Shown(std::string_view relative) const {
    return (Dir() / relative).lexically_normal().string();
  }

 private:
  std::filesystem::path _root;
};

// Loads the template "t" of `content` and checks how that went: with no `error` it loads cleanly,
// otherwise it is refused with exactly that one error, shown after its file's name.
inline void ExpectTemplateLoad(AssetStore& store, const TempContent& content,
                               std::string_view error) {
  ErrorList errors;
  const Template* loaded = store.LoadTemplate("t", errors);
  if (error.empty()) {
    EXPECT_NE(loaded, nullptr);
    EXPECT_TRUE(errors.Empty()) << errors.ToString();
    return;
  }
  EXPECT_EQ(loaded, nullptr);
  ASSERT_EQ(errors.Size(), 1u) << errors.ToString();
  EXPECT_EQ(FormatError(errors[0]), content.Shown("t.json") + std::string(error));
}

}  // namespace platform::test
