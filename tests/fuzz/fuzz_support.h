#pragma once

// What the fuzzing programs share: a scratch folder for readers that take files, inputs that hold
// several files, and a check that stops the run the way a sanitizer does.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace fuzz {

// A broken promise of the reader: printed, then abort(), which libFuzzer and the replay program
// both report as a crash with the input that caused it.
#define FUZZ_CHECK(condition, what)                                                          \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", __FILE__, __LINE__, #condition, \
                   std::string(what).c_str());                                               \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Lines of a text as a reader counts them: one more than its line feeds.
inline int LineCount(std::string_view text) {
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Messages go nowhere: a run prints millions of them.
inline void QuietLogs() {
  static const bool quiet = [] {
    platform::SetConsoleLogging(false);
    return true;
  }();
  (void)quiet;
}

// One folder per process under the temp directory (a tmpfs on /dev/shm when there is one, for
// speed), emptied before each input and removed when the program ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    const std::filesystem::path shm = "/dev/shm";
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
    _root = base / ("slimeline-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(_root);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(_root, ec);
  }

  const std::filesystem::path& Root() const { return _root; }

  void Clear() const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(_root, ec)) {
      std::filesystem::remove_all(entry.path(), ec);
    }
  }
  void Write(const std::string& relative, std::string_view text) const {
    const std::filesystem::path file = _root / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
  }

 private:
  std::filesystem::path _root;
};

// One file of an input that holds several.
struct BundleFile {
  std::string name;  // relative to the content folder, e.g. "templates/gem.json"
  std::string_view text;
};

// A name that stays inside the scratch folder: up to 3 steps of letters, digits, '_' and '-',
// then ".json". Empty when `name` is anything else.
inline std::string SafeName(std::string_view name) {
  if (name.size() > 5 && name.substr(name.size() - 5) == ".json") name.remove_suffix(5);
  if (name.empty() || name.size() > 80) return {};
  int steps = 1;
  bool stepEmpty = true;
  for (const char c : name) {
    if (c == '/') {
      if (stepEmpty) return {};
      ++steps;
      stepEmpty = true;
      continue;
    }
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-';
    if (!plain) return {};
    stepEmpty = false;
  }
  if (stepEmpty || steps > 3) return {};
  return std::string(name) + ".json";
}

// An input of several files: the text before the first line "### <name>" is the file
// `firstName`, each such line starts the next file. Files with names that are not safe are left
// out; a later file of a name replaces an earlier one.
//   {"format": "slimeline-template", "version": 1, "children": [{"template": "templates/gem"}]}
//   ### templates/gem.json
//   {"format": "slimeline-template", "version": 1, "name": "Gem"}
inline std::vector<BundleFile> SplitBundle(std::string_view input, std::string firstName) {
  std::vector<BundleFile> files;
  std::string name = std::move(firstName);
  std::size_t start = 0;
  auto add = [&](std::size_t end) {
    if (name.empty()) return;
    std::erase_if(files, [&](const BundleFile& f) { return f.name == name; });
    files.push_back({name, input.substr(start, end - start)});
  };
  std::size_t lineStart = 0;
  while (lineStart <= input.size()) {
    std::size_t lineEnd = input.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = input.size();
    const std::string_view line = input.substr(lineStart, lineEnd - lineStart);
    if (line.starts_with("### ")) {
      add(lineStart);
      name = SafeName(line.substr(4));
      start = std::min(lineEnd + 1, input.size());
    }
    lineStart = lineEnd + 1;
  }
  add(input.size());
  return files;
}

}  // namespace fuzz
