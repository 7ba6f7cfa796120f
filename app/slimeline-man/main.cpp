#include <cstdio>
#include <fstream>

#include "app/slimeline/command_line.h"

// Writes the game's manual page to the file named, from the same flag list its parser uses.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: slimeline-man OUT.6\n");
    return 2;
  }
  CLI::App cli{app::SUMMARY, app::PROGRAM};
  app::CommandLine flags;
  app::AddFlags(cli, flags);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << app::ManPage(cli, SLIMELINE_VERSION);
  out.close();
  if (!out) {
    std::fprintf(stderr, "slimeline-man: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
