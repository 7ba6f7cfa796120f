#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where the game may look for its content folder, most specific first. The app passes in the
// folders it was built with; the library bakes none in.
struct ContentSearch {
  std::string explicitDir;  // from --content; when set it must exist, nothing else is tried
  std::string sourceDir;    // the source tree's content/ (runs from a build tree)
  std::string installDir;   // the installed data folder, as configured at build time
  // Where an installed copy keeps its content, wherever its prefix was moved: the running
  // program's folder joined with its way to the data folder (bin/../share/slimeline/content).
  std::string besideProgramDir;
  // The desktop's data folders ($XDG_DATA_HOME, then $XDG_DATA_DIRS), each with the game's
  // content folder below it; tried after the build tree and before `installDir`.
  std::vector<std::string> dataDirs;
};

// What a program's --content flag says in its --help: one wording for the game and every tool, as
// they all search the same places (see ContentPaths::Find).
inline constexpr std::string_view CONTENT_FLAG_HELP =
    "Content folder (default: the installed one beside the program, else the build tree's "
    "content/, else the XDG data folders' slimeline/content)";

// `search` with the places an installed game looks: beside the running program, then the XDG data
// folders (read from the environment, with their documented defaults). `relativeContent` is the
// way from the program's folder to its content ("../share/slimeline/content").
ContentSearch WithInstalledPlaces(ContentSearch search, std::string_view relativeContent);

// The content folder, and the only way to turn an asset name into a file inside it.
class ContentPaths {
 public:
  explicit ContentPaths(std::filesystem::path root);

  // The folder to use: `explicitDir` when given, else the first folder that is there of
  // `besideProgramDir`, `sourceDir`, `dataDirs` and `installDir`. An installed copy comes first so
  // that it plays its own content even while the tree it was built from is still around. nullopt
  // with `error` set (naming every place looked in) when none is there.
  static std::optional<ContentPaths> Find(const ContentSearch& search, std::string& error);

  const std::filesystem::path& Root() const { return _root; }

  // The file of asset `name` ("levels/level1"), with `extension` (".json") added unless the name
  // already ends with it. nullopt with `error` set when the name is malformed or leads outside the
  // content folder: an absolute path, a ".." step, a backslash, a symbolic link pointing out, or
  // longer than 1024 characters or 255 in one folder or file name (the extension included).
  // The file itself need not exist.
  std::optional<std::filesystem::path> Resolve(std::string_view name, std::string_view extension,
                                               std::string& error) const;

  // A file as shown in messages: relative to the working directory when it lies below it.
  std::string Display(const std::filesystem::path& file) const;

 private:
  std::filesystem::path _root;
};

}  // namespace platform
