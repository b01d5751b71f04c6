#pragma once
/// The wizard's command line: its switches, and a project file to start on.

#include <string>
#include <vector>

#include "shell/command_options.h"

namespace qv {

struct TWizardSwitches {
  int projectType = -1;  ///< -1 or -2 as 0 or 1; -1 when neither is given
  bool hide = false;
  bool help = false;
  bool version = false;
};

/// Every switch of quorvex, in the order --help lists them.
const std::vector<TOption<TWizardSwitches>>& WizardOptionTable();

/// The text of --help.
std::string WizardUsage();

}  // namespace qv
