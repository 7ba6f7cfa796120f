/*
 * Finds the content folder and turns asset names into file paths below it. WithInstalledPlaces
 * fills a ContentSearch with places worked out at run time, and Find picks the first of its places
 * that is a folder and wraps it in a ContentPaths. From then on Resolve takes a name through two
 * stages: text checks on its shape and length, then a look at the disk to see where symbolic links
 * lead. Failures come back as nullopt with a message for the user, built partly from the phrases
 * of the helpers.
 */
#include "platform/data/content_paths.h"

#include <fmt/format.h>

#include <cstdlib>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The error_code overload makes a place that cannot be read count as not there, where the plain
// one would throw and end the search.
bool IsFolder(const std::string& dir) {
  std::error_code ec;
  return !dir.empty() && fs::is_directory(dir, ec);
}

// True when `inner` is `outer` or lies below it; both canonical.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  // Compares whole path elements, not characters: "/srv/content2" starts with the text
  // "/srv/content" but is not inside it, as "content2" differs from "content".
  auto o = outer.begin();
  auto i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    // A trailing separator leaves an empty last element: nothing more to compare.
    if (o->empty()) break;
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// Linux's limits for one file or folder name and, with room for the content folder, a path.
constexpr std::size_t MAX_NAME_STEP = 255;
constexpr std::size_t MAX_NAME = 1024;

// The start of a long name, for a message.
std::string Shortened(std::string_view name) {
  constexpr std::size_t SHOWN = 40;
  if (name.size() <= SHOWN) return std::string(name);
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the start of
  // one and the message holds no half character.
  std::size_t cut = SHOWN;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return std::string(name.substr(0, cut)) + "…";
}

// Checked once the extension is on: the file's own name holds it.
std::string LengthProblem(std::string_view relative) {
  if (relative.size() > MAX_NAME) {
    return fmt::format("\"{}\" is too long for an asset name: {} characters, at most {}",
                       Shortened(relative), relative.size(), MAX_NAME);
  }
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    if (end - start > MAX_NAME_STEP) {
      return fmt::format(
          "\"{}\" is too long for an asset name: a folder or file name of {} characters (its "
          "extension included), at most {}",
          Shortened(relative), end - start, MAX_NAME_STEP);
    }
    start = end + 1;
  }
  return {};
}

// Returns a phrase that Resolve puts after "\"name\" is", or an empty string when the name is well
// formed.
std::string NameProblem(std::string_view name) {
  if (name.empty()) return "an empty asset name";
  if (name.find('\0') != std::string_view::npos) return "a name holding a NUL character";
  if (name.find('\\') != std::string_view::npos) {
    return "a name with a backslash; folders are separated by '/'";
  }
  if (name.front() == '/')
    return "an absolute path; asset names are relative to the content folder";
  if (name.size() > 1 && name[1] == ':') return "a drive path; asset names are relative";
  std::size_t start = 0;
  // The <= gives a trailing slash one more round: "levels/" has 7 characters, the last round
  // starts at 7 and finds an empty step, so the name is refused. With < it would pass.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view step = name.substr(start, end - start);
    if (step == "..") return "a \"..\" step, which would leave the content folder";
    if (step.empty() || step == ".") return "an empty or \".\" step in the asset name";
    start = end + 1;
  }
  return {};
}

}  // namespace

ContentSearch WithInstalledPlaces(ContentSearch search, std::string_view relativeContent) {
  std::error_code ec;
  // Where this link cannot be read, ec is set and besideProgramDir stays as the caller gave it.
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && program.is_absolute()) {
    // With the program at /opt/game/bin/play and "../share/slimeline/content", this gives
    // /opt/game/share/slimeline/content; the ".." is folded as text, without asking the disk.
    search.besideProgramDir = (program.parent_path() / relativeContent).lexically_normal().string();
  }
  // Relative entries are invalid in the XDG lists and ignored, as the desktop ignores them.
  const auto add = [&search](std::string_view dir) {
    if (!dir.empty() && dir.front() == '/') {
      search.dataDirs.push_back((fs::path(dir) / "slimeline" / "content").string());
    }
  };
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // A variable that is set but empty counts as unset, here and for XDG_DATA_DIRS below.
  if (dataHome && *dataHome) {
    add(dataHome);
  } else if (home && *home) {
    add(fmt::format("{}/.local/share", home));
  }
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  const std::string_view list = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string_view::npos) end = list.size();
    add(list.substr(start, end - start));
    start = end + 1;
  }
  return search;
}

ContentPaths::ContentPaths(fs::path root) : _root(std::move(root)) {}

std::optional<ContentPaths> ContentPaths::Find(const ContentSearch& search, std::string& error) {
  // An explicit folder that is missing ends the search with an error, so a mistyped path cannot
  // quietly start the game on other content.
  if (!search.explicitDir.empty()) {
    if (IsFolder(search.explicitDir)) return ContentPaths(search.explicitDir);
    error = fmt::format("the content folder \"{}\" does not exist", search.explicitDir);
    return std::nullopt;
  }
  std::vector<std::string> places;
  places.push_back(search.besideProgramDir);
  places.push_back(search.sourceDir);
  places.insert(places.end(), search.dataDirs.begin(), search.dataDirs.end());
  places.push_back(search.installDir);
  std::string looked;
  for (const std::string& place : places) {
    // Places nobody filled in are skipped, which also keeps empty quotes out of the message.
    if (place.empty()) continue;
    if (IsFolder(place)) return ContentPaths(place);
    looked += fmt::format("{}\"{}\"", looked.empty() ? "" : ", ", place);
  }
  error = fmt::format("no content folder found (looked in {}); pass --content DIR", looked);
  return std::nullopt;
}

std::optional<fs::path> ContentPaths::Resolve(std::string_view name, std::string_view extension,
                                              std::string& error) const {
  if (std::string problem = NameProblem(name); !problem.empty()) {
    error = fmt::format("\"{}\" is {}", Shortened(name), problem);
    return std::nullopt;
  }
  std::string relative(name);
  if (!extension.empty() && !relative.ends_with(extension)) relative += extension;
  // Measured after the extension is added: a file name of 251 characters passes alone, but with
  // ".json" it has 256, one over the limit.
  if (std::string problem = LengthProblem(relative); !problem.empty()) {
    error = std::move(problem);
    return std::nullopt;
  }
  fs::path file = _root / relative;

  // The name itself stays inside; a symbolic link on the way could still lead out.
  std::error_code ec;
  // The root is resolved as well, since it may itself be reached through a link and IsWithin needs
  // both paths in the same form. The weak variant accepts a path whose last parts do not exist, so
  // a missing file is not an error here.
  const fs::path root = fs::weakly_canonical(_root, ec);
  if (ec) {
    error = fmt::format("the content folder \"{}\" cannot be read", _root.string());
    return std::nullopt;
  }
  const fs::path real = fs::weakly_canonical(file, ec);
  if (ec) {
    error = fmt::format("\"{}\" cannot be looked up: {}", name, ec.message());
    return std::nullopt;
  }
  if (!IsWithin(real, root)) {
    error = fmt::format("\"{}\" leads outside the content folder", name);
    return std::nullopt;
  }
  // Returns the path as built from the root, not the resolved one, which served the check alone.
  return file;
}

std::string ContentPaths::Display(const fs::path& file) const {
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  if (!ec && file.is_absolute()) {
    // From /srv/game, the file /srv/game/content/a.json shows as "content/a.json". From
    // /srv/game/build it would be "../content/a.json", so the full path is shown instead.
    const fs::path relative = file.lexically_relative(cwd);
    if (!relative.empty() && *relative.begin() != "..") return relative.string();
  }
  return file.lexically_normal().string();
}

}  // namespace platform
