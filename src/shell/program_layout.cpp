/*
 * Works out the data, library and document directories from where the program lies, and creates
 * the data directory for an installed program. Directories are joined by plain concatenation, so
 * they must end in a separator.
 */
#include "shell/program_layout.h"

#include <filesystem>

#include "platform/file_system.h"
#include "platform/paths.h"

#ifndef QUORVEX_VERSION
#define QUORVEX_VERSION "unknown"
#endif

namespace qv {

std::string UserDataDirectory() { return UserBaseDirectory("XDG_DATA_HOME", ".local/share/") + "quorvex/"; }

TProgramLayout ProgramLayoutFor(const std::string& programDir) {
  const std::string dir = IncludeTrailingSeparator(programDir);
  TProgramLayout layout{false, dir, dir, dir};
  // PREFIX/bin/ beside PREFIX/lib/quorvex/: the installed layout.
  const std::string binDir = ExcludeTrailingSeparator(dir);
  if (ExtractFileName(binDir) != "bin") return layout;
  // For /opt/q/bin/ the prefix is /opt/q/, and /opt/q/lib/quorvex must exist too; a directory
  // merely named bin keeps the build-tree layout.
  const std::string prefix = ExtractFilePath(binDir);
  if (!DirectoryExistsAt(prefix + "lib/quorvex")) return layout;
  return {true, UserDataDirectory(), prefix + "lib/quorvex/", prefix + "share/doc/quorvex/"};
}

TProgramLayout CurrentProgramLayout() { return ProgramLayoutFor(ProgramDirectory()); }

bool CreateDataDirectory(const TProgramLayout& layout) {
  // A build-tree layout returns true without touching the disk.
  if (!layout.Installed || DirectoryExistsAt(layout.DataDir)) return true;
  std::error_code error;
  std::filesystem::create_directories(NativePath(layout.DataDir), error);
  return !error;
}

std::string VersionText(const std::string& program) {
  return program + " (Quorvex for Delphi) " + QUORVEX_VERSION + "\n";
}

}  // namespace qv
