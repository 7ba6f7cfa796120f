#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Replaces `path` with `contents` so that a reader, or the next start after a crash or power
// loss, sees either the old file or the new one whole: the bytes go to a temporary file in the
// same folder, are flushed to disk, renamed over the old file, and the folder is flushed so the
// rename itself survives. Returns an empty string on success, else what went wrong.
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace platform
