#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tools {

// The asset name of a file inside the content folder ("levels/level1" for
// content/levels/level1.json), or nothing when the file lies outside it.
std::optional<std::string> AssetNameOf(const std::filesystem::path& root, const std::string& file);

// True when a command-line argument names a file rather than an asset ("levels/level1").
bool IsFilePath(const std::string& argument);

// The asset a command-line argument names: a file's asset name (see AssetNameOf), or the argument
// itself when it is an asset name already; nothing for a file outside the content folder.
std::optional<std::string> ArgumentAssetName(const std::filesystem::path& root,
                                             const std::string& argument);

}  // namespace tools
