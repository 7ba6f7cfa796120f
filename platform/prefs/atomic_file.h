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

// Removes the temporary files that writers of `path` killed mid-write left beside it
// (".<name>.tmp-<pid>"), and returns how many. Only regular files of exactly that name in that
// folder go, never through a link, and never the one of this process or of a live process,
// which may be saving right now.
int RemoveStrayTemporaries(const std::filesystem::path& path);

}  // namespace platform
