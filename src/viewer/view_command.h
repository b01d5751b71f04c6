#pragma once
/// The viewer's command line, and the export it runs without a window.

#include <string>
#include <vector>

#include "results/export.h"
#include "shell/command_options.h"

namespace qv {

struct TViewCommand {
  bool help = false;
  bool version = false;
  bool exportMode = false;
  TExportFormat format = TExportFormat::Callgrind;  ///< with --export
  std::string results;  ///< the results file; may be empty for the window
  std::string output;   ///< with --export: where to write ("-" standard output); empty: the default
  std::string map;      ///< --map FILE
  int run = 0;          ///< --run N (1-based); 0: the newest
  std::string error;    ///< non-empty when the command line is wrong
};

/// Every option of quorvex-view, in the order --help lists them.
const std::vector<TOption<TViewCommand>>& ViewOptionTable();

/// The text of --help.
std::string ViewUsage();

/// Parses the arguments after the program name.
TViewCommand ParseViewCommand(const std::vector<std::string>& args);

/// Runs an export: messages to standard error; returns the exit status (0 written, 1 failed).
int RunExport(const TViewCommand& command);

}  // namespace qv
