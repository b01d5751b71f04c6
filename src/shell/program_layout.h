#pragma once
/// Where the program's files lie. From a build tree everything is beside the program; an
/// installed program (PREFIX/bin beside PREFIX/lib/quorvex) reads its run-time units, IDE
/// stand-in and help from the installation, which it never writes, and writes the workspace
/// and the work log into the user's data directory.

#include <string>

namespace qv {

struct TProgramLayout {
  bool Installed = false;
  std::string DataDir;     ///< the workspace and the work log; the guarded delete keeps to it
  std::string LibraryDir;  ///< the compiled run-time units, and the IDE stand-in in ide/
  std::string DocDir;      ///< the directory that holds the help topics in help/
};

/// The directory an installed program writes into: $XDG_DATA_HOME/quorvex/ when that is set
/// and absolute, else $HOME/.local/share/quorvex/ (ending in a separator).
std::string UserDataDirectory();

/// The layout of a program that lies in programDir.
TProgramLayout ProgramLayoutFor(const std::string& programDir);
/// The layout of the running program.
TProgramLayout CurrentProgramLayout();

/// Creates an installed program's data directory when it is missing; false when it fails.
bool CreateDataDirectory(const TProgramLayout& layout);

/// The text --version prints for program.
std::string VersionText(const std::string& program);

}  // namespace qv
