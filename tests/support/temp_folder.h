#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace test {

// A fresh folder of its own under /tmp (named `prefix` and six random characters), removed with
// everything in it when the test is done.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "slimeline-test-") {
    std::string pattern = "/tmp/" + prefix + "XXXXXX";
    _path = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { std::filesystem::remove_all(_path); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

}  // namespace test
