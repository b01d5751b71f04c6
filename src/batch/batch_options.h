#pragma once
/// The command line of quorvex-prepare: which choices it gives, and what is left to the
/// project's remembered choices.

#include <optional>
#include <string>
#include <vector>

#include "preparation/choices.h"
#include "preparation/predefined_symbols.h"
#include "shell/command_options.h"

namespace qv {

struct TBatchOptions {
  std::string project;  ///< as given, its extension already ".dpr"
  std::string projectAsGiven;  ///< trimmed, with the extension it was given
  std::optional<int> projectType;
  std::optional<std::string> outputFile;  ///< absolute
  std::optional<bool> overwrite;  ///< --overwrite true, --append false
  std::optional<int> sortMode;
  std::optional<bool> uncalled;
  std::optional<bool> breakdown;
  std::vector<std::string> supportFiles;  ///< absolute; replace the remembered ones when given
  TProfileRules rules;  ///< in the order given; replace the remembered ones when given
  bool noRules = false;       ///< this run without the project's rules, which stay remembered
  bool listRoutines = false;  ///< print every routine the preparation numbers, with its unit
  std::optional<std::string> delphiBinDir;
  bool startIde = false;
  /// --symbols: whose predefined symbols resolve the conditionals.
  /// --build-mode: the build mode of a Lazarus project; none: its default one.
  std::optional<std::string> buildMode;
  /// None: those of what builds the copy.
  std::optional<TSymbolSource> symbols;
  /// --jobs: units prepared side by side; none given: TPreparation::DefaultJobs.
  std::optional<int> jobs;
  bool check = false;  ///< compile the prepared copy and report its errors
  bool quiet = false;  ///< no line after a successful preparation
  bool help = false;
  bool version = false;
  /// The parameters as given, for the work log.
  std::vector<std::string> parameters;
};

/// Parses argv[1..]; on a usage error returns nothing and sets error.
std::optional<TBatchOptions> ParseBatchOptions(int argc, char** argv, std::string& error);

/// Every option of quorvex-prepare, in the order --help lists them.
const std::vector<TOption<TBatchOptions>>& BatchOptionTable();

/// The text of --help.
std::string BatchUsage();

/// Puts the options that were given over the choices loaded for the project.
void ApplyBatchOptions(const TBatchOptions& options, TWizardChoices& choices);

}  // namespace qv
