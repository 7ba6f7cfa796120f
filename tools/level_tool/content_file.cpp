/*
 * Turns command-line arguments into asset names, comparing resolved paths to tell whether a file
 * lies under the content folder.
 */
#include "tools/level_tool/content_file.h"

namespace tools {

namespace fs = std::filesystem;

std::optional<std::string> AssetNameOf(const fs::path& root, const std::string& file) {
  std::error_code error;
  // Resolves links and dots even if the file does not exist; without it, the comparison by path
  // text could misjudge the same folder written another way.
  fs::path path = fs::weakly_canonical(fs::absolute(file), error);
  if (error) return std::nullopt;
  const fs::path base = fs::weakly_canonical(root, error);
  const fs::path relative = path.lexically_relative(base);
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  fs::path name = relative;
  if (name.extension() == ".json") name.replace_extension();
  return name.generic_string();
}

bool IsFilePath(const std::string& argument) {
  return argument.ends_with(".json") || argument.find('/') == 0 || argument.starts_with(".");
}

std::optional<std::string> ArgumentAssetName(const fs::path& root, const std::string& argument) {
  return IsFilePath(argument) ? AssetNameOf(root, argument) : std::optional<std::string>(argument);
}

}  // namespace tools
