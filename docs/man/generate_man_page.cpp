// Writes a manual page from its template, with the program's option list taken from the
// program's own option table in place of the template's line "@OPTIONS@".
//
//   generate_man_page PROGRAM TEMPLATE OUTPUT

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "batch/batch_options.h"
#include "shell/command_options.h"
#include "viewer/view_command.h"
#include "wizard/wizard_options.h"

// Exit status 2 stands for a wrong call or a program name without an option table, 1 for a
// template or output file that fails.
int main(int argc, char** argv) {
  using namespace qv;
  if (argc != 4) {
    std::fputs("usage: generate_man_page PROGRAM TEMPLATE OUTPUT\n", stderr);
    return 2;
  }
  const std::string program = argv[1];
  std::vector<TOptionText> options;
  if (program == "quorvex") options = OptionTexts(WizardOptionTable());
  else if (program == "quorvex-prepare") options = OptionTexts(BatchOptionTable());
  else if (program == "quorvex-view") options = OptionTexts(ViewOptionTable());
  else {
    std::fprintf(stderr, "generate_man_page: no option table for %s\n", argv[1]);
    return 2;
  }
  std::ifstream in(argv[2]);
  if (!in) {
    std::fprintf(stderr, "generate_man_page: cannot read %s\n", argv[2]);
    return 1;
  }
  // The page is gathered in memory, so a template without its marker line ends the run before an
  // existing output file is truncated.
  std::ostringstream page;
  bool placed = false;
  for (std::string line; std::getline(in, line);) {
    // The whole line must match: a trailing space or carriage return makes it ordinary text,
    // copied as it is.
    if (line == "@OPTIONS@") {
      page << ManOptionList(options);
      placed = true;
    } else {
      page << line << '\n';
    }
  }
  if (!placed) {
    std::fprintf(stderr, "generate_man_page: %s has no line @OPTIONS@\n", argv[2]);
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << page.str();
  // Closing flushes the buffered text, so the test after it also catches a write that fails only
  // then.
  out.close();
  if (!out) {
    std::fprintf(stderr, "generate_man_page: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
