#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "platform/data/asset_store.h"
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

}  // namespace platform::test
