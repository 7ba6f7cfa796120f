/*
 * Binds the option directly to the caller's search, which must therefore outlive the parsing.
 */
#include "tools/level_tool/content_flag.h"

#include <string>

namespace tools {

CLI::Option* AddContentFlag(CLI::App& command, platform::ContentSearch& search) {
  return command
      .add_option("--content", search.explicitDir, std::string(platform::CONTENT_FLAG_HELP))
      ->option_text("DIR");
}

}  // namespace tools
